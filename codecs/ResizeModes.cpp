// The resize arithmetic. One rule rounds every side and offset the new modes make: the exact
// rational value, rounded half up, in 64-bit integers (no floating point, so that a side never
// depends on how a quotient happens to round). Classic keeps the window's own fit (FitInto), which
// truncates, so that its sizes stay what they always were.
#include "ResizeModes.h"

#include "Limits.h"
#include "Resample.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using i64 = std::int64_t;

// num / den rounded half up, for num >= 0 and den > 0.
i64 RoundHalfUp(i64 num, i64 den) {
    // Adding half of den before the truncating division gives the rounding: 5 / 2 is (10 + 2) / 4
    // = 3 and 7 / 3 is (14 + 3) / 6 = 2. A negative num would truncate the wrong way, hence the
    // precondition.
    return (2 * num + den) / (2 * den);
}

// A scale as the exact fraction Num / Den.
struct TScale {
    i64 Num;
    i64 Den;
    // A scale of exactly 1 does not count as enlarging.
    bool Enlarges() const { return Num > Den; }
    // Cross-multiplied, so two scales compare exactly and without a quotient; this holds only
    // while both denominators are positive.
    bool Below(const TScale& other) const { return Num * other.Den < other.Num * Den; }
};

i64 Scaled(i64 side, TScale scale) {
    // The multiplication comes first and the one division last, so each side is rounded just once.
    // A side within an int times a number up to 30000 stays far within 64 bits.
    return RoundHalfUp(side * scale.Num, scale.Den);
}

// Where a part `inner` long lies within `outer` at the start, the middle or the end (0, 1, 2).
i64 Place(i64 outer, i64 inner, int where) {
    // Expects inner to be no longer than outer, since RoundHalfUp takes no negative room. An odd
    // room of 5 gives a middle offset of 3.
    const i64 room = outer - inner;
    return where == 0 ? 0 : where == 2 ? room : RoundHalfUp(room, 2);
}

// The anchor's column and row: 0 west / north, 1 centre, 2 east / south.
int AnchorColumn(TAnchor anchor) {
    // Column and row are read from the enumerator's value, so TAnchor must keep its order, row by
    // row with three to a row: East is 5, which gives column 5 % 3 = 2 and row 5 / 3 = 1.
    return int(anchor) % 3;
}
int AnchorRow(TAnchor anchor) {
    return int(anchor) / 3;
}

struct TModeName {
    TResizeMode Mode;
    const char* Name;
};
// Read in both directions, by ResizeModeName and ResizeModeByName. Stored settings hold these
// texts, so a changed name would no longer be found when read back.
constexpr std::array<TModeName, 10> ModeNames{{
    {TResizeMode::Classic, "classic"},
    {TResizeMode::Fit, "fit"},
    {TResizeMode::Long, "long"},
    {TResizeMode::Short, "short"},
    {TResizeMode::Width, "width"},
    {TResizeMode::Height, "height"},
    {TResizeMode::Percent, "percent"},
    {TResizeMode::Fill, "fill"},
    {TResizeMode::Pad, "pad"},
    {TResizeMode::Exact, "exact"},
}};

struct TAnchorName {
    TAnchor Anchor;
    const char* Short;
    const char* Long;
};
// AnchorName writes the first text of an entry and AnchorByName reads either one, so the first
// must stay the form that settings hold.
constexpr std::array<TAnchorName, 9> AnchorNames{{
    {TAnchor::NorthWest, "nw", "northwest"},
    {TAnchor::North, "n", "north"},
    {TAnchor::NorthEast, "ne", "northeast"},
    {TAnchor::West, "w", "west"},
    {TAnchor::Centre, "centre", "center"},
    {TAnchor::East, "e", "east"},
    {TAnchor::SouthWest, "sw", "southwest"},
    {TAnchor::South, "s", "south"},
    {TAnchor::SouthEast, "se", "southeast"},
}};

struct TFilterName {
    TResizeFilter Filter;
    const char* Name;
};
constexpr std::array<TFilterName, 4> FilterNames{{
    {TResizeFilter::Lanczos, "lanczos"},
    {TResizeFilter::Bicubic, "bicubic"},
    {TResizeFilter::Bilinear, "bilinear"},
    {TResizeFilter::Nearest, "nearest"},
}};

// The scaled size before the pixel limit is judged; sides may be 0 (Percent) or beyond an int.
struct TRawPlan {
    i64 W = 0, H = 0;             // scaled
    i64 CropX = 0, CropY = 0;     // Fill
    i64 CropW = 0, CropH = 0;     // the part kept
    i64 CanvasW = 0, CanvasH = 0; // Pad
};

// Both callers first make sure that the source sides are positive and that ResizeSpecProblem
// accepts the spec, because the source sides become denominators here.
TRawPlan RawPlan(QSize source, const TResizeSpec& spec) {
    const i64 sw = source.width();
    const i64 sh = source.height();
    const i64 bw = spec.Width;
    const i64 bh = spec.Height;
    TRawPlan p;
    // A proportional scale: at least one pixel a side, the source's size when it would enlarge
    // and enlarging is off.
    auto scaleBy = [&](TScale scale) {
        // With 1 / 1 the rounding in Scaled returns each side unchanged, so the picture keeps its
        // exact size.
        if (spec.NoEnlarge && scale.Enlarges())
            scale = {1, 1};
        // The least of 1 matters for thin strips: 10000 x 10 with Long 100 gives a height of 0.1,
        // which rounds to 0 and is raised to 1.
        p.W = std::max<i64>(1, Scaled(sw, scale));
        p.H = std::max<i64>(1, Scaled(sh, scale));
    };
    // The smaller scale keeps both sides inside the box: 1000 x 500 in 300 x 300 takes 300 / 1000
    // and becomes 300 x 150. It is worked out for every mode but used by Fit and Pad only; in the
    // modes with one number Height may be 0, and the value is then ignored.
    const TScale fitScale = TScale{bw, sw}.Below(TScale{bh, sh}) ? TScale{bw, sw} : TScale{bh, sh};
    switch (spec.Mode) {
    case TResizeMode::Classic: {
        // FitInto overwrites its first two arguments, so it gets copies of the box.
        int w = spec.Width;
        int h = spec.Height;
        FitInto(w, h, source.width(), source.height());
        // The truncating fit can bring the short side of a thin strip down to 0.
        p.W = std::max(w, 1);
        p.H = std::max(h, 1);
        // There is no scale to test here, so the fitted sizes are compared instead; if either side
        // grew, both go back to the source's, which keeps the proportions.
        if (spec.NoEnlarge && (p.W > sw || p.H > sh)) {
            p.W = sw;
            p.H = sh;
        }
        break;
    }
    case TResizeMode::Fit:
    case TResizeMode::Pad:
        // Pad is scaled just as Fit is; its box comes in only as the canvas, further down.
        scaleBy(fitScale);
        break;
    case TResizeMode::Long:
        // The longer side cancels out and becomes exactly Width: 3000 x 2000 with 1200 gives 1200
        // x 800.
        scaleBy({bw, std::max(sw, sh)});
        break;
    case TResizeMode::Short:
        // Here the shorter side is the exact one: 3000 x 2000 with 600 gives 900 x 600.
        scaleBy({bw, std::min(sw, sh)});
        break;
    case TResizeMode::Width:
        scaleBy({bw, sw});
        break;
    case TResizeMode::Height:
        scaleBy({bw, sh});
        break;
    case TResizeMode::Percent: {
        // Does not go through scaleBy, which would raise a side of 0 to 1. A side of 1 at 40
        // percent is (80 + 100) / 200 = 0, while at 50 percent it is (100 + 100) / 200 = 1.
        TScale scale{bw, 100};
        if (spec.NoEnlarge && scale.Enlarges())
            scale = {1, 1};
        // No least pixel here: a side of 0 refuses the picture.
        p.W = Scaled(sw, scale);
        p.H = Scaled(sh, scale);
        break;
    }
    case TResizeMode::Fill: {
        // The larger of the two scales covers the box; that side comes out exactly the box's.
        scaleBy(TScale{bw, sw}.Below(TScale{bh, sh}) ? TScale{bh, sh} : TScale{bw, sw});
        // Without NoEnlarge the scaled picture is at least as large as the box, so the minimum is
        // the box. With it the unscaled picture may be smaller, and the minimum keeps the crop
        // inside the picture and the room given to Place from going negative.
        p.CropW = std::min(bw, p.W);
        p.CropH = std::min(bh, p.H);
        // For 1000 x 500 filling 300 x 300 the scaled size is 600 x 300, so a centred crop starts
        // at column 150 and row 0.
        p.CropX = Place(p.W, p.CropW, AnchorColumn(spec.Anchor));
        p.CropY = Place(p.H, p.CropH, AnchorRow(spec.Anchor));
        break;
    }
    case TResizeMode::Exact:
        // Proportions are not kept in this mode, so each side is capped on its own.
        p.W = spec.NoEnlarge ? std::min(bw, sw) : bw;
        p.H = spec.NoEnlarge ? std::min(bh, sh) : bh;
        break;
    }
    // Every other mode keeps the whole scaled picture, with CropX and CropY left at 0.
    if (spec.Mode != TResizeMode::Fill) {
        p.CropW = p.W;
        p.CropH = p.H;
    }
    // Pad's canvas is the full box even where NoEnlarge left the picture smaller.
    p.CanvasW = spec.Mode == TResizeMode::Pad ? bw : p.CropW;
    p.CanvasH = spec.Mode == TResizeMode::Pad ? bh : p.CropH;
    return p;
}

// Within the pixel limit, which also keeps each side within an int.
bool WithinLimit(i64 w, i64 h) {
    return WithinPixelLimit(w, h);
}

} // namespace

// ResizeSpecProblem and ParseResizeSpec both rely on this count. A new mode with one number has to
// be listed here, or it falls to the default and is asked for WIDTHxHEIGHT.
int ResizeNumberCount(TResizeMode mode) {
    switch (mode) {
    case TResizeMode::Long:
    case TResizeMode::Short:
    case TResizeMode::Width:
    case TResizeMode::Height:
    case TResizeMode::Percent:
        return 1;
    default:
        return 2;
    }
}

std::optional<TResizePlan> PlanResize(QSize source, const TResizeSpec& spec) {
    // Must come before RawPlan, which divides by the source's sides.
    if (source.width() <= 0 || source.height() <= 0 || !ResizeSpecProblem(spec).isEmpty())
        return std::nullopt;
    const TRawPlan p = RawPlan(source, spec);
    // Both sizes are judged because either can be the larger. Pad's canvas can exceed the picture,
    // and Fill can scale far beyond its box: 10000 x 10 filling 1000 x 1000 is 1000000 x 1000
    // before the crop. The casts to int below depend on this test.
    if (!WithinLimit(p.W, p.H) || !WithinLimit(p.CanvasW, p.CanvasH))
        return std::nullopt;
    TResizePlan plan;
    plan.Scaled = QSize(int(p.W), int(p.H));
    plan.Crop = QRect(int(p.CropX), int(p.CropY), int(p.CropW), int(p.CropH));
    plan.Canvas = QSize(int(p.CanvasW), int(p.CanvasH));
    // A 300 x 150 picture on a 300 x 300 canvas is placed at 0,75.
    if (spec.Mode == TResizeMode::Pad)
        plan.Offset = QPoint(int(Place(p.CanvasW, p.CropW, 1)), int(Place(p.CanvasH, p.CropH, 1)));
    return plan;
}

TResult ResizePlanProblem(QSize source, const TResizeSpec& spec) {
    // Asking PlanResize first keeps the two functions in agreement; the tests below only find out
    // which condition refused. A bad spec is reported ahead of a source without size.
    if (PlanResize(source, spec))
        return {};
    if (const QString problem = ResizeSpecProblem(spec); !problem.isEmpty())
        return FailedWith(TResultStatus::Failed, problem);
    if (source.width() <= 0 || source.height() <= 0)
        return FailedWith(TResultStatus::Failed, QStringLiteral("the picture has no size"));
    // Worked out again because PlanResize does not hand out the sizes it refused. The two tests
    // above have by now met RawPlan's preconditions.
    const TRawPlan p = RawPlan(source, spec);
    if (p.W == 0 || p.H == 0)
        return FailedWith(TResultStatus::Failed,
                          QStringLiteral("the resize gives a side of 0 pixels"));
    return FailedWith(TResultStatus::TooLarge,
                      QStringLiteral("the resize gives a picture beyond the pixel limit"));
}

QString ResizeSpecProblem(const TResizeSpec& spec) {
    if (spec.Mode == TResizeMode::Classic)
        return {};
    const QString mode = ResizeModeName(spec.Mode);
    if (spec.Mode == TResizeMode::Percent) {
        // Height is not looked at for Percent, so whatever it holds does no harm.
        if (spec.Width < 1 || spec.Width > MaxResizePercent)
            return QStringLiteral("percent %1 is not a whole number from 1 to %2")
                .arg(spec.Width)
                .arg(MaxResizePercent);
        return {};
    }
    auto bad = [](int side) { return side < 1 || side > MaxResizeSide; };
    // Height is judged only in modes that take two numbers; for the others a leftover or default 0
    // is accepted.
    if (bad(spec.Width) || (ResizeNumberCount(spec.Mode) == 2 && bad(spec.Height)))
        return QStringLiteral("%1: a side must be a whole number from 1 to %2")
            .arg(mode)
            .arg(MaxResizeSide);
    return {};
}

QString ResizeModeName(TResizeMode mode) {
    for (const TModeName& m : ModeNames)
        if (m.Mode == mode)
            return QString::fromLatin1(m.Name);
    return {};
}

std::optional<TResizeMode> ResizeModeByName(const QString& name) {
    // Only letter case is ignored. Blanks are not trimmed, so " fit" is not found.
    const QString wanted = name.toLower();
    for (const TModeName& m : ModeNames)
        if (wanted == QLatin1String(m.Name))
            return m.Mode;
    return std::nullopt;
}

QString AnchorName(TAnchor anchor) {
    for (const TAnchorName& a : AnchorNames)
        if (a.Anchor == anchor)
            return QString::fromLatin1(a.Short);
    return {};
}

std::optional<TAnchor> AnchorByName(const QString& name) {
    const QString wanted = name.toLower();
    // Tested apart because a table entry has room for two spellings and the centre has three.
    if (wanted == QLatin1String("c"))
        return TAnchor::Centre;
    for (const TAnchorName& a : AnchorNames)
        if (wanted == QLatin1String(a.Short) || wanted == QLatin1String(a.Long))
            return a.Anchor;
    return std::nullopt;
}

QString ResizeFilterName(TResizeFilter filter) {
    for (const TFilterName& f : FilterNames)
        if (f.Filter == filter)
            return QString::fromLatin1(f.Name);
    return {};
}

std::optional<TResizeFilter> ResizeFilterByName(const QString& name) {
    const QString wanted = name.toLower();
    for (const TFilterName& f : FilterNames)
        if (wanted == QLatin1String(f.Name))
            return f.Filter;
    return std::nullopt;
}

namespace {

// Decimal digits only (at most 9 of them, so that the value fits an int).
std::optional<int> Whole(const QString& text) {
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    // toInt alone would also take a sign or surrounding blanks, such as "+5" or " 5", so each
    // character is checked first. Leading zeros pass: "0800" is 800.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toInt();
}

} // namespace

// Works from left to right: the mode, the number of parts, the numbers, the optional third part,
// then the ranges. Every failure sets `error`; on success it is left as it was.
std::optional<TResizeSpec> ParseResizeSpec(const QString& text, QString& error) {
    const QStringList parts = text.split(u':');
    // split gives at least one part, even for an empty text, so first() has something to return.
    const std::optional<TResizeMode> mode = ResizeModeByName(parts.first());
    if (!mode) {
        error = QStringLiteral("resize '%1' does not start with a mode (classic, fit, long, short, "
                               "width, height, percent, fill, pad or exact)")
                    .arg(text);
        return std::nullopt;
    }
    TResizeSpec spec;
    spec.Mode = *mode;
    // Taken from the table rather than the text, so messages show the lower-case name even for
    // "FILL:...".
    const QString name = ResizeModeName(*mode);
    const bool two = ResizeNumberCount(*mode) == 2;
    // Fill takes an anchor after the box, Pad a colour; nothing else takes a third part.
    const bool third = *mode == TResizeMode::Fill || *mode == TResizeMode::Pad;
    // Empty parts count too: "fit:" has two and fails later as a number, and "fill:800x600:" has
    // three and fails as an anchor.
    if (parts.size() < 2 || parts.size() > (third ? 3 : 2)) {
        error = two ? QStringLiteral("resize '%1' is not %2:WIDTHxHEIGHT%3")
                          .arg(text, name,
                               *mode == TResizeMode::Fill  ? QStringLiteral("[:ANCHOR]")
                               : *mode == TResizeMode::Pad ? QStringLiteral("[:COLOUR]")
                                                           : QString())
                    : QStringLiteral("resize '%1' is not %2:NUMBER").arg(text, name);
        return std::nullopt;
    }
    const QString numbers = parts[1];
    if (two) {
        // Splits at the first x of either case. In "800x600x2" the rest is "600x2", which Whole
        // refuses, as it does the empty rest of "800x".
        const qsizetype x = numbers.indexOf(QRegularExpression(QStringLiteral("[xX]")));
        const auto w = x < 0 ? std::nullopt : Whole(numbers.left(x));
        const auto h = x < 0 ? std::nullopt : Whole(numbers.mid(x + 1));
        if (!w || !h) {
            error = QStringLiteral("resize '%1': '%2' is not WIDTHxHEIGHT in whole numbers")
                        .arg(text, numbers);
            return std::nullopt;
        }
        spec.Width = *w;
        spec.Height = *h;
    } else {
        const auto n = Whole(numbers);
        if (!n) {
            error = QStringLiteral("resize '%1': '%2' is not a whole number").arg(text, numbers);
            return std::nullopt;
        }
        // The single number goes into Width for Height mode as well, which is where RawPlan reads
        // it.
        spec.Width = *n;
    }
    // The count test above lets three parts through only for Fill and Pad, so the else branch is
    // Pad. Without a third part the spec's defaults stay: the centre, or opaque white.
    if (parts.size() == 3) {
        if (*mode == TResizeMode::Fill) {
            const auto anchor = AnchorByName(parts[2]);
            if (!anchor) {
                error = QStringLiteral("resize '%1': '%2' is not an anchor (nw, n, ne, w, centre, "
                                       "e, sw, s, se)")
                            .arg(text, parts[2]);
                return std::nullopt;
            }
            spec.Anchor = *anchor;
        } else {
            const auto colour = ParseColour(parts[2]);
            if (!colour) {
                error = QStringLiteral("resize '%1': '%2' is not a colour (#RGB, #RRGGBB, "
                                       "#AARRGGBB or a colour name)")
                            .arg(text, parts[2]);
                return std::nullopt;
            }
            spec.PadColour = *colour;
        }
    }
    // Whole checks only the form of a number, so "fit:0x600" gets this far and is refused for its
    // range.
    QString problem = ResizeSpecProblem(spec);
    // Classic keeps its numbers as texts elsewhere; given here they take the same limits.
    if (*mode == TResizeMode::Classic && (spec.Width < 1 || spec.Width > MaxResizeSide ||
                                          spec.Height < 1 || spec.Height > MaxResizeSide))
        problem = QStringLiteral("classic: a side must be a whole number from 1 to %1")
                      .arg(MaxResizeSide);
    if (!problem.isEmpty()) {
        error = QStringLiteral("resize '%1': %2").arg(text, problem);
        return std::nullopt;
    }
    return spec;
}

std::optional<QRgb> ParseColour(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(u'#')) {
        // Only the three lengths promised: Qt would also take #RRRGGGBBB and longer forms.
        const qsizetype digits = t.size() - 1;
        if (digits != 3 && digits != 6 && digits != 8)
            return std::nullopt;
        for (qsizetype i = 1; i < t.size(); ++i)
            if (!(t[i] >= u'0' && t[i] <= u'9') &&
                !(t[i].toLower() >= u'a' && t[i].toLower() <= u'f'))
                return std::nullopt;
    } else {
        // Letters only, so "light blue" with its blank and hex digits such as "ff0000" without the
        // # are refused here.
        for (const QChar c : t)
            if (!(c.toLower() >= u'a' && c.toLower() <= u'z'))
                return std::nullopt;
    }
    const QColor colour = QColor::fromString(t);
    if (!colour.isValid())
        return std::nullopt;
    // Forms without alpha come out opaque: "#123" is 0xFF112233. "#80FF0000" keeps its alpha of
    // 0x80, and "transparent" has alpha 0.
    return colour.rgba();
}
