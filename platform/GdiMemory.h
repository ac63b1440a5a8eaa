// Zero-filled pixel memory. Large blocks come straight from the system as fresh zero pages (asked
// for as huge pages where the system allows it), so allocating a big picture costs no pass over it.
#pragma once

#include <cstddef>
#include <cstdint>

class TZeroedMemory {
public:
    TZeroedMemory() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit TZeroedMemory(std::size_t size);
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
};
