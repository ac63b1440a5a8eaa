// giflib reading from bytes in memory: the input function and the owner of a decoder.
#pragma once

#include <QByteArray>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

struct TGifInput {
    const QByteArray* Bytes;
    qsizetype Position;
};

inline int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int count) {
    auto* in = static_cast<TGifInput*>(gif->UserData);
    const qsizetype n = std::min<qsizetype>(count, in->Bytes->size() - in->Position);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, in->Bytes->constData() + in->Position, size_t(n));
    in->Position += n;
    return int(n);
}

struct TGifCloser {
    void operator()(GifFileType* gif) const noexcept {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
