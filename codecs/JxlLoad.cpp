// The JPEG XL loader: libjxl decodes the first frame as 8-bit RGBA straight into the picture's
// memory, oriented as the file says, and the picture is then brought into the engine's layout in
// place. Its work is spread over ParallelFor, so it starts no threads of its own. Pixels stay in
// the file's colour space; a space other than sRGB is handed on as an ICC profile. Lossy files
// that carry their original space as an ICC profile are decoded to sRGB (libjxl would otherwise
// give linear light).
#include "JxlPool.h"
#include "Limits.h"
#include "Loaders.h"
#include "ParallelFor.h"

#include <jxl/decode.h>
#include <jxl/encode.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TDecoderDestroy {
    void operator()(JxlDecoder* d) const noexcept { JxlDecoderDestroy(d); }
};
using TDecoder = std::unique_ptr<JxlDecoder, TDecoderDestroy>;

bool IsJxl(const QByteArray& bytes) {
    const JxlSignature s = JxlSignatureCheck(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                             size_t(bytes.size()));
    return s == JXL_SIG_CODESTREAM || s == JXL_SIG_CONTAINER;
}

// libjxl's work items on the engine's pool. libjxl keeps state per thread, indexed by the thread
// number it is given, which must stay below the count it was told: each thread that takes part in
// one run gets the next free number, and keeps it for the whole run.
struct TPoolRun {
    std::mutex Lock;
    std::vector<std::thread::id> Threads;

    std::size_t NumberOfThisThread() {
        const std::lock_guard<std::mutex> guard(Lock);
        const std::thread::id me = std::this_thread::get_id();
        for (std::size_t i = 0; i < Threads.size(); ++i)
            if (Threads[i] == me)
                return i;
        Threads.push_back(me);
        return Threads.size() - 1;
    }
};

JxlParallelRetCode RunOnPool(void*, void* jxlOpaque, JxlParallelRunInit init,
                             JxlParallelRunFunction run, uint32_t start, uint32_t end) {
    if (end <= start)
        return 0;
    const int count = int(end - start);
    const int threads = std::min(count, ParallelThreads());
    if (init(jxlOpaque, size_t(threads)) != 0)
        return JXL_PARALLEL_RET_RUNNER_ERROR;
    TPoolRun pool;
    pool.Threads.reserve(size_t(threads));
    // The cache avoids the lock for each item: a thread's number within one run never changes.
    static std::atomic<std::uint64_t> runs{0};
    const std::uint64_t runId = ++runs;
    ParallelFor(
        count,
        [&](int i) {
            thread_local std::uint64_t cachedRun = 0;
            thread_local std::size_t cachedNumber = 0;
            if (cachedRun != runId) {
                cachedNumber = pool.NumberOfThisThread();
                cachedRun = runId;
            }
            run(jxlOpaque, start + uint32_t(i), cachedNumber);
        },
        threads);
    return 0;
}

bool IsSrgb(const JxlColorEncoding& c) {
    return c.white_point == JXL_WHITE_POINT_D65 &&
           c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
           (c.color_space == JXL_COLOR_SPACE_GRAY ||
            (c.color_space == JXL_COLOR_SPACE_RGB && c.primaries == JXL_PRIMARIES_SRGB));
}

// The profile of the decoded pixels, or nothing when they are sRGB.
QByteArray DataProfile(JxlDecoder* dec) {
    JxlColorEncoding encoding{};
    if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &encoding) == JXL_DEC_SUCCESS &&
        IsSrgb(encoding))
        return {};
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0 || size > size_t(MaxDecodeBytes))
        return {};
    QByteArray profile(qsizetype(size), Qt::Uninitialized);
    if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<uint8_t*>(profile.data()),
                                       size) != JXL_DEC_SUCCESS)
        return {};
    return profile;
}

// Collects the contents of an "Exif" box as libjxl hands them out, growing the buffer as needed.
class TBoxReader {
public:
    static constexpr std::size_t MaxBox = std::size_t(64) << 20;

    bool Start(JxlDecoder* dec) {
        FData.resize(64 << 10);
        FActive = true;
        return JxlDecoderSetBoxBuffer(dec, FData.data(), FData.size()) == JXL_DEC_SUCCESS;
    }
    bool Grow(JxlDecoder* dec) {
        const std::size_t used = FData.size() - JxlDecoderReleaseBoxBuffer(dec);
        if (FData.size() >= MaxBox)
            return false;
        FData.resize(FData.size() * 2);
        return JxlDecoderSetBoxBuffer(dec, FData.data() + used, FData.size() - used) ==
               JXL_DEC_SUCCESS;
    }
    // Ends the box in hand, if any, and keeps its contents.
    void Finish(JxlDecoder* dec) {
        if (!FActive)
            return;
        FActive = false;
        FData.resize(FData.size() - JxlDecoderReleaseBoxBuffer(dec));
        FDone = true;
    }
    // The TIFF structure after the four bytes that give its offset.
    QByteArray Exif() const {
        if (!FDone || FData.size() < 4)
            return {};
        const std::uint64_t offset =
            (std::uint64_t(FData[0]) << 24) | (FData[1] << 16) | (FData[2] << 8) | FData[3];
        if (offset >= FData.size() - 4)
            return {};
        return QByteArray(reinterpret_cast<const char*>(FData.data() + 4 + offset),
                          qsizetype(FData.size() - 4 - offset));
    }
    bool Done() const { return FDone; }

private:
    std::vector<unsigned char> FData;
    bool FActive = false;
    bool FDone = false;
};

// The size of a picture as shown and as stored, from the basic information. A decoder that
// applies the orientation (the default) gives the size as shown there.
THeaderInfo SizesOf(const JxlBasicInfo& basic) {
    THeaderInfo info;
    info.Size = QSize(int(basic.xsize), int(basic.ysize));
    info.StoredSize =
        basic.orientation > JXL_ORIENT_ROTATE_180 ? info.Size.transposed() : info.Size;
    return info;
}

// Sides a QSize holds; `limited`: also within the pixel limit.
bool FitsLimit(const JxlBasicInfo& basic, bool limited = true) {
    return basic.xsize <= 0x7FFFFFFF && basic.ysize <= 0x7FFFFFFF &&
           (!limited || WithinPixelLimit(std::int64_t(basic.xsize), std::int64_t(basic.ysize)));
}

} // namespace

JxlParallelRetCode JxlRunOnPool(void* runnerOpaque, void* jxlOpaque, JxlParallelRunInit init,
                                JxlParallelRunFunction run, uint32_t start, uint32_t end) {
    return RunOnPool(runnerOpaque, jxlOpaque, init, run, start, end);
}

TLoadResult JxlProbe(const QByteArray& bytes, THeaderInfo& info) {
    if (!IsJxl(bytes))
        return TLoadResult::NotMine;
    const TDecoder dec(JxlDecoderCreate(nullptr));
    if (!dec || JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                           size_t(bytes.size())) != JXL_DEC_SUCCESS)
        return TLoadResult::Failed;
    JxlDecoderCloseInput(dec.get());
    JxlBasicInfo basic{};
    if (JxlDecoderProcessInput(dec.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(dec.get(), &basic) != JXL_DEC_SUCCESS || !FitsLimit(basic, false))
        return TLoadResult::Failed;
    info = SizesOf(basic);
    return TLoadResult::Loaded;
}

TLoadResult JxlLoad(const QByteArray& bytes, const TLoadRequest&, QImage& image,
                    TEmbeddedData* embedded) {
    if (!IsJxl(bytes))
        return TLoadResult::NotMine;
    const TDecoder dec(JxlDecoderCreate(nullptr));
    if (!dec)
        return TLoadResult::Failed;
    int events = JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE;
    if (embedded)
        events |= JXL_DEC_BOX;
    if (JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(dec.get(), RunOnPool, nullptr) != JXL_DEC_SUCCESS ||
        (embedded && JxlDecoderSetDecompressBoxes(dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS) ||
        JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                           size_t(bytes.size())) != JXL_DEC_SUCCESS)
        return TLoadResult::Failed;
    JxlDecoderCloseInput(dec.get());

    // Four channels whatever the file holds: grey is spread over RGB and a missing alpha is
    // opaque, so RGBA8888 becomes the engine's layout in place.
    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo basic{};
    QImage pixels;
    TBoxReader exif;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec.get());
        if (embedded && status != JXL_DEC_BOX_NEED_MORE_OUTPUT)
            exif.Finish(dec.get());
        switch (status) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(dec.get(), &basic) != JXL_DEC_SUCCESS || !FitsLimit(basic))
                return TLoadResult::Failed;
            // Memory of Qt's own, so that the change of layout below happens in place.
            pixels = QImage(SizesOf(basic).Size, basic.alpha_bits > 0 ? QImage::Format_RGBA8888
                                                                      : QImage::Format_RGBX8888);
            if (pixels.isNull())
                return TLoadResult::Failed;
            format.align = size_t(pixels.bytesPerLine());
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            if (!basic.uses_original_profile &&
                JxlDecoderGetColorAsEncodedProfile(dec.get(), nullptr,
                                                   JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                                   nullptr) != JXL_DEC_SUCCESS) {
                JxlColorEncoding srgb{};
                JxlColorEncodingSetToSRGB(&srgb, basic.num_color_channels == 1);
                JxlDecoderSetPreferredColorProfile(dec.get(), &srgb);
            }
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t size = 0;
            if (pixels.isNull() ||
                JxlDecoderImageOutBufferSize(dec.get(), &format, &size) != JXL_DEC_SUCCESS ||
                size > size_t(pixels.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(dec.get(), &format, pixels.bits(),
                                            size_t(pixels.sizeInBytes())) != JXL_DEC_SUCCESS)
                return TLoadResult::Failed;
            break;
        }
        case JXL_DEC_BOX: {
            JxlBoxType type{};
            if (!exif.Done() &&
                JxlDecoderGetBoxType(dec.get(), type, JXL_TRUE) == JXL_DEC_SUCCESS &&
                std::memcmp(type, "Exif", 4) == 0 && !exif.Start(dec.get()))
                return TLoadResult::Failed;
            break;
        }
        case JXL_DEC_BOX_NEED_MORE_OUTPUT:
            if (!exif.Grow(dec.get()))
                return TLoadResult::Failed;
            break;
        case JXL_DEC_FULL_IMAGE: {
            if (pixels.isNull())
                return TLoadResult::Failed;
            // The first frame is the picture; an animation's later frames are not decoded.
            pixels.convertTo(basic.alpha_bits > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            if (pixels.isNull())
                return TLoadResult::Failed;
            if (embedded) {
                embedded->IccProfile = DataProfile(dec.get());
                embedded->Exif = exif.Exif();
            }
            image = std::move(pixels);
            return TLoadResult::Loaded;
        }
        default:
            // An error, or input that ends before the picture does.
            return TLoadResult::Failed;
        }
    }
}
