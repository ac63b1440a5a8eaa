// The byte stream of the imaging calls: images are decoded from it and encoders write to it. It is
// the codecs' own interface (CodecStream.h); the image layer adapts its file streams to it.
#pragma once

#include "CodecStream.h"

// The stream interface of the imaging calls is the codecs' own: encoders write to it directly.
using IStream = TCodecStream;
