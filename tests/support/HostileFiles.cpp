/*
 * Builds small byte arrays whose headers promise far more than the data behind them, and measures
 * the peak memory a piece of work adds. The GIF and the BMP are put together field by field in
 * little-endian order, while the PNG and the JPEG start as pictures Qt encoded and are then
 * altered. The measurement forks: the child takes the difference of two peak readings around the
 * work and sends it through a pipe to the parent, which trusts it only after a normal exit.
 */
#include "HostileFiles.h"

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void PutBe32(QByteArray& b, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
}
void PutLe16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void PutLe32(QByteArray& b, quint32 v) {
    PutLe16(b, v & 0xFFFF);
    PutLe16(b, v >> 16);
}

// The peak resident memory of this process so far (VmHWM), in kB; -1 when unknown.
long PeakResidentKB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value)
            return value;
        // Skips the rest of a line whose key is not the wanted one, so that the next word read is
        // a key again.
        status.ignore(1 << 10, '\n');
    }
    return -1;
}

} // namespace

QByteArray PngWithOverlongTextChunk() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    QByteArray chunk;
    PutBe32(chunk, 0x7FFFFFFF);
    chunk += "tEXtComment";
    // The zero byte ends the keyword before the text. It is appended by itself because adding a C
    // string stops at its first zero.
    chunk.append('\0');
    chunk += "hello";
    // The header chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum. Its
    // own checksum therefore stays valid.
    png.insert(8 + 25, chunk); // after the signature and the header chunk
    return png;
}

QByteArray GifWithTinyFrame() {
    QByteArray g("GIF89a");
    PutLe16(g, 16000);
    PutLe16(g, 16000);
    // The lengths are given here and below because a plain C string would end at the first zero
    // byte.
    g += QByteArray("\x80\x00\x00", 3);                              // two-colour table
    g += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);                  // black, white
    g += QByteArray("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);          // graphic control
    g += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // 1 x 1 at 0, 0
    g += QByteArray("\x02\x02\x44\x01\x00\x3B", 6);                  // clear, 0, end; the trailer
    return g;
}

QByteArray EmptyRunLengthBmp() {
    // File header, info header and 256 palette entries of 4 bytes: the pixel data starts at 1078,
    // and the file size below is 1080 with the two closing bytes.
    const quint32 offBits = 14 + 40 + 256 * 4;
    QByteArray b("BM");
    PutLe32(b, offBits + 2);
    PutLe32(b, 0);
    PutLe32(b, offBits);
    PutLe32(b, 40);
    PutLe32(b, 16000);
    PutLe32(b, 16000);
    PutLe16(b, 1);
    PutLe16(b, 8);
    PutLe32(b, 1); // RLE8
    PutLe32(b, 2);
    PutLe32(b, 2835);
    PutLe32(b, 2835);
    PutLe32(b, 256);
    PutLe32(b, 0);
    for (int i = 0; i < 256; ++i)
        PutLe32(b, quint32(i * 0x010101));
    b += QByteArray("\x00\x01", 2); // end of the picture
    return b;
}

QByteArray JpegCutShort() {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, 128));
    QByteArray j;
    QBuffer buffer(&j);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 75))
        return {};
    // Walks the segments from behind the two-byte start marker. A segment's length counts its own
    // two bytes but not the marker's two, hence the step of 2 + length. The loop bound keeps the
    // reads up to at + 8 inside the array.
    for (qsizetype at = 2; at + 9 <= j.size();) {
        const auto marker = quint8(j[at + 1]);
        const int length = (quint8(j[at + 2]) << 8) | quint8(j[at + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            // Height is at offsets 5 and 6 and width at 7 and 8, high byte first, after the
            // precision byte at 4.
            j[at + 5] = j[at + 7] = char(0x40); // 0x4000 = 16384
            j[at + 6] = j[at + 8] = 0;
            return j;
        }
        at += 2 + length;
    }
    return {};
}

long PeakGrowthKB(const std::function<void()>& work) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        // The child starts with the memory of the parent as its peak.
        close(channel[0]);
        const long before = PeakResidentKB();
        work();
        const long growth = PeakResidentKB() - before;
        const bool sent = write(channel[1], &growth, sizeof growth) == sizeof growth;
        // Leaves without running the exit handlers or flushing the buffers copied from the parent,
        // which would otherwise act twice.
        _exit(sent ? 0 : 4);
    }
    // The parent must close its writing end before reading: otherwise the read would wait forever
    // when the child dies without sending anything.
    close(channel[1]);
    long growth = -1;
    const bool received = child > 0 && read(channel[0], &growth, sizeof growth) == sizeof growth;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return received && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}
