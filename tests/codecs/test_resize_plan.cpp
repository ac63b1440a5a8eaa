// The resize arithmetic and the names of modes, anchors and filters: every mode's sizes on odd
// sides, one-pixel sides and extreme proportions, with enlarging on and off; Fill's nine anchors;
// the numbers refused; the texts quarvel-cli takes.
#include "Limits.h"
#include "ResizeModes.h"

#include <gtest/gtest.h>

namespace {

TResizeSpec Spec(TResizeMode mode, int width, int height = 0, bool noEnlarge = false) {
    TResizeSpec spec;
    spec.Mode = mode;
    spec.Width = width;
    spec.Height = height;
    spec.NoEnlarge = noEnlarge;
    return spec;
}

std::string Text(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

} // namespace

// The scaled size (and, with Fill, the crop; with Pad, the canvas and where the picture sits).
// Sides round half up from the exact fraction: 1001 x 667 at half is 500.5 x 333.5 -> 501 x 334.
TEST(PlanResize, SizesOfEveryMode) {
    using M = TResizeMode;
    const struct {
        QSize Source;
        TResizeSpec Spec;
        QSize Scaled;
        QRect Crop;    // null: all of the scaled picture
        QSize Canvas;  // invalid: the crop's size
        QPoint Offset; // on the canvas
    } cases[] = {
        // Classic: the longer side becomes the smaller number, truncated, either orientation.
        {{1024, 768}, Spec(M::Classic, 800, 600), {600, 450}, {}, {}, {}},
        {{768, 1024}, Spec(M::Classic, 800, 600), {450, 600}, {}, {}, {}},
        {{100, 50}, Spec(M::Classic, 800, 600), {600, 300}, {}, {}, {}},
        {{1000, 3}, Spec(M::Classic, 100, 100), {100, 1}, {}, {}, {}}, // 0.3 truncates; least 1
        {{100, 50}, Spec(M::Classic, 800, 600, true), {100, 50}, {}, {}, {}},
        {{1024, 768}, Spec(M::Classic, 800, 600, true), {600, 450}, {}, {}, {}},
        // Fit: both sides within the box.
        {{1001, 667}, Spec(M::Fit, 800, 800), {800, 533}, {}, {}, {}}, // 533.0...
        {{1000, 3000}, Spec(M::Fit, 800, 600), {200, 600}, {}, {}, {}},
        {{3, 2}, Spec(M::Fit, 800, 600), {800, 533}, {}, {}, {}}, // 533.33
        {{3, 2}, Spec(M::Fit, 800, 600, true), {3, 2}, {}, {}, {}},
        {{30000, 1}, Spec(M::Fit, 100, 100), {100, 1}, {}, {}, {}}, // 0.0033 -> least 1
        {{1, 30000}, Spec(M::Fit, 100, 100), {1, 100}, {}, {}, {}},
        {{1, 1}, Spec(M::Fit, 7, 5), {5, 5}, {}, {}, {}},
        // Long, Short, Width, Height.
        {{1001, 667}, Spec(M::Long, 500), {500, 333}, {}, {}, {}}, // 333.17
        {{667, 1001}, Spec(M::Long, 500), {333, 500}, {}, {}, {}},
        {{1001, 667}, Spec(M::Short, 500), {750, 500}, {}, {}, {}}, // 750.37
        {{3, 1}, Spec(M::Long, 2), {2, 1}, {}, {}, {}},             // 0.67 -> 1
        {{30000, 1}, Spec(M::Short, 2), {30000 * 2, 2}, {}, {}, {}},
        {{30000, 1}, Spec(M::Short, 2, 0, true), {30000, 1}, {}, {}, {}},
        {{1001, 667}, Spec(M::Width, 640), {640, 426}, {}, {}, {}},  // 426.45
        {{1001, 667}, Spec(M::Height, 480), {720, 480}, {}, {}, {}}, // 720.36
        {{5, 3}, Spec(M::Width, 3), {3, 2}, {}, {}, {}},             // 1.8
        {{4, 3}, Spec(M::Width, 2), {2, 2}, {}, {}, {}},             // 1.5 rounds up
        {{1001, 667}, Spec(M::Height, 2000, 0, true), {1001, 667}, {}, {}, {}},
        // Percent: no least pixel (a side of 0 is no plan: see below).
        {{1001, 667}, Spec(M::Percent, 50), {501, 334}, {}, {}, {}}, // 500.5, 333.5
        {{1001, 667}, Spec(M::Percent, 1000), {10010, 6670}, {}, {}, {}},
        {{1001, 667}, Spec(M::Percent, 1000, 0, true), {1001, 667}, {}, {}, {}},
        {{3, 1}, Spec(M::Percent, 50), {2, 1}, {}, {}, {}}, // 1.5 and 0.5 round up
        // Exact: proportions not kept; with NoEnlarge each side that would grow keeps its length.
        {{1001, 667}, Spec(M::Exact, 640, 480), {640, 480}, {}, {}, {}},
        {{500, 600}, Spec(M::Exact, 640, 480, true), {500, 480}, {}, {}, {}},
        {{1, 30000}, Spec(M::Exact, 30000, 1), {30000, 1}, {}, {}, {}},
        // Fill: covers the box, cropped at the centre.
        {{1001, 667}, Spec(M::Fill, 800, 600), {900, 600}, {50, 0, 800, 600}, {}, {}},
        {{667, 1001}, Spec(M::Fill, 800, 600), {800, 1201}, {0, 301, 800, 600}, {}, {}},
        {{1, 30000}, Spec(M::Fill, 10, 10), {10, 300000}, {0, 149995, 10, 10}, {}, {}},
        {{5, 5}, Spec(M::Fill, 4, 3), {4, 4}, {0, 1, 4, 3}, {}, {}}, // centre of 1 rounds up
        // Fill of a small picture without enlarging: cropped, not scaled.
        {{100, 50}, Spec(M::Fill, 80, 600, true), {100, 50}, {10, 0, 80, 50}, {}, {}},
        {{100, 50}, Spec(M::Fill, 800, 600, true), {100, 50}, {0, 0, 100, 50}, {}, {}},
        // Pad: fitted, centred on the canvas (an odd room puts the extra pixel before).
        {{1001, 667}, Spec(M::Pad, 800, 800), {800, 533}, {}, {800, 800}, {0, 134}},
        {{1000, 3000}, Spec(M::Pad, 800, 600), {200, 600}, {}, {800, 600}, {300, 0}},
        // Pad of a small picture without enlarging: unscaled on the full canvas.
        {{101, 50}, Spec(M::Pad, 800, 600, true), {101, 50}, {}, {800, 600}, {350, 275}},
        {{1, 1}, Spec(M::Pad, 1, 1), {1, 1}, {}, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << Text(c.Source) << " " << ResizeModeName(c.Spec.Mode).toStdString() << " "
                     << c.Spec.Width << "x" << c.Spec.Height
                     << (c.Spec.NoEnlarge ? " no-enlarge" : ""));
        const auto plan = PlanResize(c.Source, c.Spec);
        ASSERT_TRUE(plan);
        EXPECT_EQ(Text(plan->Scaled), Text(c.Scaled));
        const QRect crop = c.Crop.isNull() ? QRect(QPoint(), c.Scaled) : c.Crop;
        EXPECT_EQ(plan->Crop, crop);
        EXPECT_EQ(plan->Canvas, c.Canvas.isValid() ? c.Canvas : crop.size());
        EXPECT_EQ(plan->Offset, c.Offset);
    }
}

// Each anchor keeps its own part of the scaled picture: a wide picture keeps its left, middle or
// right, a tall one its top, middle or bottom.
TEST(PlanResize, FillCropsAtEachAnchor) {
    const struct {
        TAnchor Anchor;
        int WideX; // 1000 x 100 into 100 x 100: scaled to itself, 900 pixels of room across
        int TallY; // 101 x 1000 into 100 x 100: scaled to 100 x 990, 890 pixels of room down
    } cases[] = {
        {TAnchor::NorthWest, 0, 0},   {TAnchor::North, 450, 0},    {TAnchor::NorthEast, 900, 0},
        {TAnchor::West, 0, 445},      {TAnchor::Centre, 450, 445}, {TAnchor::East, 900, 445},
        {TAnchor::SouthWest, 0, 890}, {TAnchor::South, 450, 890},  {TAnchor::SouthEast, 900, 890},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AnchorName(c.Anchor).toStdString());
        TResizeSpec spec = Spec(TResizeMode::Fill, 100, 100);
        spec.Anchor = c.Anchor;
        const auto wide = PlanResize({1000, 100}, spec);
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->Crop, QRect(c.WideX, 0, 100, 100));
        const auto tall = PlanResize({101, 1000}, spec);
        ASSERT_TRUE(tall);
        EXPECT_EQ(tall->Scaled, QSize(100, 990));
        EXPECT_EQ(tall->Crop, QRect(0, c.TallY, 100, 100));
    }
}

// No plan: a percent that leaves a side of 0, a scaled picture beyond the pixel limit, numbers a
// spec refuses; each says why.
TEST(PlanResize, NoPlanAndWhy) {
    const struct {
        QSize Source;
        TResizeSpec Spec;
        const char* Why;
        TResultStatus Status;
    } cases[] = {
        {{1, 100}, Spec(TResizeMode::Percent, 10), "a side of 0 pixels", TResultStatus::Failed},
        {{1000, 4}, Spec(TResizeMode::Percent, 12), "a side of 0 pixels", // 0.48
         TResultStatus::Failed},
        {{30000, 30000}, Spec(TResizeMode::Percent, 1000), "beyond the pixel limit",
         TResultStatus::TooLarge},
        {{1, 30000}, Spec(TResizeMode::Fill, 30000, 30000), "beyond the pixel limit",
         TResultStatus::TooLarge},
        {{100, 100}, Spec(TResizeMode::Long, 0), "from 1 to 30000", TResultStatus::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_FALSE(PlanResize(c.Source, c.Spec));
        const TResult problem = ResizePlanProblem(c.Source, c.Spec);
        EXPECT_EQ(problem.Status, c.Status);
        EXPECT_TRUE(problem.Reason.contains(QLatin1String(c.Why))) << problem.Reason.toStdString();
    }
    // A percent that keeps a pixel plans, and says nothing.
    EXPECT_TRUE(PlanResize({1000, 5}, Spec(TResizeMode::Percent, 10)));
    EXPECT_TRUE(ResizePlanProblem({1000, 5}, Spec(TResizeMode::Percent, 10)).IsOk());
}

TEST(ResizeSpecProblem, NumbersOutOfRange) {
    using M = TResizeMode;
    const struct {
        TResizeSpec Spec;
        bool Refused;
    } cases[] = {
        {Spec(M::Long, 1), false},
        {Spec(M::Long, MaxResizeSide), false},
        {Spec(M::Long, 0), true},
        {Spec(M::Long, -5), true},
        {Spec(M::Long, MaxResizeSide + 1), true},
        {Spec(M::Height, 480), false}, // one number: the height field is not looked at
        {Spec(M::Fit, 800, 600), false},
        {Spec(M::Fit, 800, 0), true},
        {Spec(M::Exact, -1, 600), true},
        {Spec(M::Pad, 800, 30001), true},
        {Spec(M::Percent, 1), false},
        {Spec(M::Percent, 1000), false},
        {Spec(M::Percent, 0), true},
        {Spec(M::Percent, 1001), true},
        {Spec(M::Classic, 0, -7), false},
        {Spec(M::Classic, 99999, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ResizeModeName(c.Spec.Mode).toStdString() << " "
                                        << c.Spec.Width << " " << c.Spec.Height);
        EXPECT_EQ(!ResizeSpecProblem(c.Spec).isEmpty(), c.Refused);
    }
    // Classic plans with any numbers, as the window's fit always did (0 keeps the size).
    EXPECT_EQ(PlanResize({640, 480}, Spec(M::Classic, 0, 300))->Scaled, QSize(640, 480));
}

TEST(ParseResizeSpec, TextsAndTheirSpecs) {
    using M = TResizeMode;
    const struct {
        const char* Text;
        M Mode;
        int Width;
        int Height;
        TAnchor Anchor;
        QRgb Colour;
    } good[] = {
        {"long:1920", M::Long, 1920, 0, TAnchor::Centre, 0xFFFFFFFF},
        {"SHORT:800", M::Short, 800, 0, TAnchor::Centre, 0xFFFFFFFF},
        {"width:640", M::Width, 640, 0, TAnchor::Centre, 0xFFFFFFFF},
        {"height:480", M::Height, 480, 0, TAnchor::Centre, 0xFFFFFFFF},
        {"percent:50", M::Percent, 50, 0, TAnchor::Centre, 0xFFFFFFFF},
        {"fit:800x600", M::Fit, 800, 600, TAnchor::Centre, 0xFFFFFFFF},
        {"fill:800X600", M::Fill, 800, 600, TAnchor::Centre, 0xFFFFFFFF},
        {"fill:800x600:north", M::Fill, 800, 600, TAnchor::North, 0xFFFFFFFF},
        {"fill:8x6:SE", M::Fill, 8, 6, TAnchor::SouthEast, 0xFFFFFFFF},
        {"fill:8x6:center", M::Fill, 8, 6, TAnchor::Centre, 0xFFFFFFFF},
        {"fill:8x6:w", M::Fill, 8, 6, TAnchor::West, 0xFFFFFFFF},
        {"pad:800x600", M::Pad, 800, 600, TAnchor::Centre, 0xFFFFFFFF},
        {"pad:800x600:#202020", M::Pad, 800, 600, TAnchor::Centre, 0xFF202020},
        {"pad:800x600:#80ff0000", M::Pad, 800, 600, TAnchor::Centre, 0x80FF0000},
        {"pad:800x600:black", M::Pad, 800, 600, TAnchor::Centre, 0xFF000000},
        {"pad:800x600:transparent", M::Pad, 800, 600, TAnchor::Centre, 0x00000000},
        {"exact:640x480", M::Exact, 640, 480, TAnchor::Centre, 0xFFFFFFFF},
        {"classic:800x600", M::Classic, 800, 600, TAnchor::Centre, 0xFFFFFFFF},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.Text);
        QString error;
        const auto spec = ParseResizeSpec(QString::fromLatin1(c.Text), error);
        ASSERT_TRUE(spec) << error.toStdString();
        EXPECT_EQ(spec->Mode, c.Mode);
        EXPECT_EQ(spec->Width, c.Width);
        EXPECT_EQ(spec->Height, c.Height);
        EXPECT_EQ(spec->Anchor, c.Anchor);
        EXPECT_EQ(spec->PadColour, c.Colour);
        EXPECT_FALSE(spec->NoEnlarge);
    }
    const char* bad[] = {
        "",
        "long",
        "long:",
        "long:abc",
        "long:-5",
        "long:0",
        "long:30001",
        "long:1e3",
        "long:800x600",
        "fit:800",
        "fit:800x",
        "fit:x600",
        "fit:0x600",
        "percent:0",
        "percent:1001",
        "zoom:50",
        "long:100:n",
        "fill:8x6:up",
        "fill:8x6:n:x",
        "pad:8x6:#12",
        "pad:8x6:nocolour",
        "exact:8x6:black",
        "percent:5.5",
        "long: 100",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        QString error;
        EXPECT_FALSE(ParseResizeSpec(QString::fromLatin1(text), error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(text))) << error.toStdString();
    }
}

TEST(ParseColour, FormsAndNames) {
    const struct {
        const char* Text;
        std::optional<QRgb> Colour;
    } cases[] = {
        {"#fff", 0xFFFFFFFF},       {"#F00", 0xFFFF0000},          {"#202020", 0xFF202020},
        {"#80112233", 0x80112233},  {"#00000000", 0x00000000},     {"white", 0xFFFFFFFF},
        {"SteelBlue", 0xFF4682B4},  {"transparent", 0x00000000},   {"", std::nullopt},
        {"#", std::nullopt},        {"#12", std::nullopt},         {"#1234", std::nullopt},
        {"#12345", std::nullopt},   {"#1122334455", std::nullopt}, {"#gg0000", std::nullopt},
        {"nocolour", std::nullopt}, {"202020", std::nullopt},      {"#१२३", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseColour(QString::fromUtf8(c.Text)), c.Colour);
    }
}

// Every name reads back to what it names, and the other spellings the help text gives.
TEST(ResizeNames, RoundTrip) {
    for (int m = 0; m <= int(TResizeMode::Exact); ++m)
        EXPECT_EQ(ResizeModeByName(ResizeModeName(TResizeMode(m)).toUpper()), TResizeMode(m));
    for (int a = 0; a <= int(TAnchor::SouthEast); ++a)
        EXPECT_EQ(AnchorByName(AnchorName(TAnchor(a))), TAnchor(a));
    for (int f = 0; f <= int(TResizeFilter::Nearest); ++f)
        EXPECT_EQ(ResizeFilterByName(ResizeFilterName(TResizeFilter(f))), TResizeFilter(f));
    EXPECT_EQ(AnchorByName("c"), TAnchor::Centre);
    EXPECT_EQ(AnchorByName("Center"), TAnchor::Centre);
    EXPECT_EQ(AnchorByName("southwest"), TAnchor::SouthWest);
    EXPECT_FALSE(AnchorByName("middle"));
    EXPECT_FALSE(ResizeFilterByName("cubic"));
}
