/*
 * Wraps a byte block in a shared stream for imaging calls.
 */
#include "Stream.h"

std::shared_ptr<IStream> CreateStreamOnMemory(const QByteArray& block) {
    return std::make_shared<TByteArrayStream>(block);
}
