// The LZW of TIFF, written the way libtiff writes it, so that strips can be compressed on every
// core at once and handed to libtiff as raw strips.
#include "TiffLzw.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int MinBits = 9;
constexpr int MaxBits = 12;
constexpr std::uint32_t Clear = 256;
constexpr std::uint32_t EndOfInformation = 257;
constexpr std::uint32_t FirstFree = 258;
constexpr std::uint32_t LastCode = (1u << MaxBits) - 1; // 4095

// Codes packed most significant bit first into memory sized for the worst case.
class TBitWriter {
public:
    explicit TBitWriter(std::uint8_t* out) : FStart(out), FOut(out) {}
    void Put(std::uint32_t code, int bits) {
        FBuffer = (FBuffer << bits) | code;
        FCount += bits;
        while (FCount >= 8) {
            FCount -= 8;
            *FOut++ = std::uint8_t(FBuffer >> FCount);
        }
    }
    // Pads the last byte; the number of bytes written.
    std::size_t Finish() {
        if (FCount > 0)
            *FOut++ = std::uint8_t(FBuffer << (8 - FCount));
        FCount = 0;
        return std::size_t(FOut - FStart);
    }

private:
    std::uint8_t* FStart;
    std::uint8_t* FOut;
    std::uint64_t FBuffer = 0;
    int FCount = 0;
};

// The string table: (prefix code, next byte) -> code, an open-addressing hash. A slot holds its
// generation, key and code in one word and counts as empty unless its generation is the current
// one, so a reset costs nothing.
class TStringTable {
public:
    static constexpr int SizeBits = 14; // four times the codes a table holds at most
    static constexpr std::uint32_t Size = 1u << SizeBits;

    // The slots and the generation last used in them, kept by each thread from strip to strip: a
    // new strip only moves the generation on, instead of allocating and clearing 128 KiB.
    struct TKept {
        std::unique_ptr<std::uint64_t[]> Slots = std::make_unique<std::uint64_t[]>(Size);
        std::uint32_t Generation = 1;
    };

    // A table over the kept slots, in a fresh generation; the compression works on this object
    // of its own (not on the thread's), so that its fields stay in registers.
    explicit TStringTable(TKept& kept)
        : FKept(kept), FSlots(kept.Slots.get()), FGeneration(kept.Generation) {
        Reset();
    }
    ~TStringTable() { FKept.Generation = FGeneration; }
    TStringTable(const TStringTable&) = delete;
    TStringTable& operator=(const TStringTable&) = delete;

    void Reset() {
        if (++FGeneration == 0) {
            // After 2^32 resets the stamps come round again: only now is the table cleared.
            std::fill_n(FSlots, Size, std::uint64_t(0));
            FGeneration = 1;
        }
    }
    // The code of the string, or 0 when it is not in the table; `slot` receives where to add it.
    std::uint32_t Find(std::uint32_t key, std::uint32_t& slot) const {
        const std::uint64_t want = (std::uint64_t(FGeneration) << 20) | key;
        std::uint32_t i = (key * 2654435761u) >> (32 - SizeBits);
        for (;;) {
            const std::uint64_t s = FSlots[i];
            if ((s >> 12) == want)
                return std::uint32_t(s & 0xFFF);
            if ((s >> 32) != FGeneration) {
                slot = i;
                return 0;
            }
            i = (i + 1) & (Size - 1);
        }
    }
    void Add(std::uint32_t slot, std::uint32_t key, std::uint32_t code) {
        FSlots[slot] = (std::uint64_t(FGeneration) << 32) | (std::uint64_t(key) << 12) | code;
    }

private:
    TKept& FKept;
    std::uint64_t* FSlots;
    std::uint32_t FGeneration;
};

} // namespace

std::size_t TiffLzwBound(std::size_t size) {
    // At most one code of 12 bits per byte, a clear code per 3836 codes, the first and last codes.
    return size + size / 2 + size / 1000 + 16;
}

std::size_t TiffLzwCompress(const std::uint8_t* data, std::size_t size, std::uint8_t* out) {
    TBitWriter bits(out);
    thread_local TStringTable::TKept kept;
    TStringTable table(kept);
    int width = MinBits;
    std::uint32_t next = FirstFree;
    bits.Put(Clear, width);
    if (size == 0) {
        bits.Put(EndOfInformation, width);
        return bits.Finish();
    }
    // After each new entry the width grows once the next code would not fit; when the table is
    // all but full it starts again after a clear code.
    auto added = [&] {
        ++next;
        if (next == LastCode - 1) {
            bits.Put(Clear, width);
            table.Reset();
            next = FirstFree;
            width = MinBits;
        } else if (next > (1u << width) - 1) {
            ++width;
        }
    };
    std::uint32_t prefix = data[0];
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint32_t byte = data[i];
        const std::uint32_t key = (prefix << 8) | byte;
        std::uint32_t slot = 0;
        if (const std::uint32_t code = table.Find(key, slot)) {
            prefix = code;
            continue;
        }
        bits.Put(prefix, width);
        table.Add(slot, key, next);
        prefix = byte;
        added();
    }
    // The last string; the reader adds an entry for it too, so the width may grow before the end.
    bits.Put(prefix, width);
    added();
    bits.Put(EndOfInformation, width);
    return bits.Finish();
}
