#include "PixelMemory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr std::size_t MapThreshold = std::size_t(4) << 20;
constexpr std::size_t HugePage = std::size_t(2) << 20;
#ifdef MADV_POPULATE_WRITE
constexpr int PopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int PopulateWrite = 23; // Linux 5.14 and later
#endif
} // namespace

TZeroedMemory::TZeroedMemory(std::size_t size) : FSize(size) {
    if (size == 0)
        return;
    if (size >= MapThreshold) {
        // Over-map by one huge page so the block can start on a huge-page boundary.
        const std::size_t mapped = size + HugePage;
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        FMapping = p;
        FMappingSize = mapped;
        auto addr = reinterpret_cast<std::uintptr_t>(p);
        auto aligned = (addr + HugePage - 1) & ~(HugePage - 1);
        FData = reinterpret_cast<std::uint8_t*>(aligned);
        madvise(FData, size, MADV_HUGEPAGE); // a hint only; its failure changes nothing
        // Fault the block in at once, in the kernel, rather than page by page on first writes
        // that may come in any order; older kernels refuse and the pages come on demand.
        madvise(FData, size, PopulateWrite);
        return;
    }
    FData = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (!FData)
        throw std::bad_alloc();
}

TZeroedMemory TZeroedMemory::Over(std::uint8_t* data, std::size_t size,
                                  std::shared_ptr<void> owner) {
    TZeroedMemory block;
    block.FData = data;
    block.FSize = size;
    block.FOwner = std::move(owner);
    return block;
}

TZeroedMemory::~TZeroedMemory() {
    Release();
}

TZeroedMemory::TZeroedMemory(TZeroedMemory&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FMapping(std::exchange(other.FMapping, nullptr)),
      FMappingSize(std::exchange(other.FMappingSize, 0)), FOwner(std::move(other.FOwner)) {}

TZeroedMemory& TZeroedMemory::operator=(TZeroedMemory&& other) noexcept {
    if (this != &other) {
        Release();
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FMapping = std::exchange(other.FMapping, nullptr);
        FMappingSize = std::exchange(other.FMappingSize, 0);
        FOwner = std::move(other.FOwner);
    }
    return *this;
}

void TZeroedMemory::Release() noexcept {
    if (FOwner)
        FOwner.reset();
    else if (FMapping)
        munmap(FMapping, FMappingSize);
    else
        std::free(FData);
    FData = nullptr;
    FSize = 0;
    FMapping = nullptr;
    FMappingSize = 0;
}

// A picture over the memory block, which it owns from here on; null (the block freed) when the
// block is too small for it.
QImage PixelImageOver(TZeroedMemory memory, QSize size, QImage::Format format,
                      std::int64_t stride) {
    if (size.isEmpty() || stride * size.height() > std::int64_t(memory.Size()) ||
        stride > std::numeric_limits<int>::max())
        return {};
    auto block = std::make_unique<TZeroedMemory>(std::move(memory));
    auto release = [](void* b) { std::unique_ptr<TZeroedMemory>(static_cast<TZeroedMemory*>(b)); };
    QImage image(block->Data(), size.width(), size.height(), qsizetype(stride), format, release,
                 block.get());
    if (image.isNull())
        return {};
    block.release(); // owned by the picture
    return image;
}

QImage NewPixelImage(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const std::int64_t stride = (std::int64_t(size.width()) * depth + 31) / 32 * 4;
    const std::int64_t bytes = stride * size.height();
    if (stride > std::numeric_limits<int>::max() || bytes > (std::int64_t(1) << 33))
        return {};
    try {
        return PixelImageOver(TZeroedMemory(std::size_t(bytes)), size, format, stride);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
