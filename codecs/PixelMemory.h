// Pixel memory. A new block is zero-filled: large blocks come straight from the system as fresh
// zero pages (asked for as huge pages where the system allows it), so allocating a big picture
// costs no pass over it. A block can also stand for memory that something else owns (the pixels of
// a decoded picture handed over to a bitmap): it then keeps that owner alive instead.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>

class TZeroedMemory {
public:
    TZeroedMemory() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit TZeroedMemory(std::size_t size);
    // Memory of `size` bytes at `data` that `owner` keeps alive; the block holds the owner.
    static TZeroedMemory Over(std::uint8_t* data, std::size_t size, std::shared_ptr<void> owner);
    ~TZeroedMemory();
    TZeroedMemory(TZeroedMemory&& other) noexcept;
    TZeroedMemory& operator=(TZeroedMemory&& other) noexcept;
    TZeroedMemory(const TZeroedMemory&) = delete;
    TZeroedMemory& operator=(const TZeroedMemory&) = delete;

    std::uint8_t* Data() const { return FData; }
    std::size_t Size() const { return FSize; }

private:
    void Release() noexcept;

    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    void* FMapping = nullptr; // the whole mapping when the block was mapped, else null
    std::size_t FMappingSize = 0;
    std::shared_ptr<void> FOwner; // set for memory owned elsewhere
};

// A zeroed picture whose pixels live in TZeroedMemory: a large one in fresh, pre-faulted huge
// pages, which is much cheaper for a picture of many megapixels than memory faulted in page by
// page. Null for an empty size or when the memory cannot be had.
QImage NewPixelImage(QSize size, QImage::Format format);

// A picture over the memory block, which it owns from here on; null (the block freed) when the
// block is too small for it.
QImage PixelImageOver(TZeroedMemory memory, QSize size, QImage::Format format, std::int64_t stride);
