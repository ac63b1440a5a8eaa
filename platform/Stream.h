// The byte stream of the imaging calls: images are decoded from it and encoders write to it. It is
// the codecs' own interface (CodecStream.h), with its implementation over a block of memory; the
// image layer adapts its file streams to it.
#pragma once

#include "CodecStream.h"

#include <QByteArray>

#include <memory>

// The stream interface of the imaging calls is the codecs' own: encoders write to it directly.
using IStream = TCodecStream;

// The stream over a memory block that decoding reads from (the block is shared, not copied).
std::shared_ptr<IStream> CreateStreamOnMemory(const QByteArray& block);
