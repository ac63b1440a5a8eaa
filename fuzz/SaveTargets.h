// The encoder entries under fuzzing (SaveTargets.cpp): one per saver of the engine, each a function
// of the bytes of one run that makes a picture of them, encodes it and reads it back with a decoder
// that is not the engine's, stopping the process (abort) when the file breaks the saver's promises.
#pragma once

#include <cstddef>
#include <cstdint>

void FuzzSaveBmp(const std::uint8_t* data, std::size_t size);
void FuzzSaveJpeg(const std::uint8_t* data, std::size_t size);
void FuzzSavePng(const std::uint8_t* data, std::size_t size);
void FuzzSaveGif(const std::uint8_t* data, std::size_t size);
void FuzzSaveTiff(const std::uint8_t* data, std::size_t size);
void FuzzSaveWebp(const std::uint8_t* data, std::size_t size);
void FuzzSaveAvif(const std::uint8_t* data, std::size_t size);
void FuzzSaveJxl(const std::uint8_t* data, std::size_t size);
