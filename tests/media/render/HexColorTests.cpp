#include "media/render/HexColor.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(HexColorTest, ReadsSixDigitsOrGivesWhite) {
    struct Case {
        const char16_t* text;
        int red, green, blue;
    };
    const Case cases[] = {
        {u"#FF8000", 255, 128, 0},
        {u"ff8000", 255, 128, 0},
        {u"  ##ff8000\t ", 255, 128, 0},
        {u"\u00A0#ff8000\u3000", 255, 128, 0}, // Unicode space separators around it
        {u"#000000", 0, 0, 0},
        {u"+FFFFF", 15, 255, 255},
        {u"-00000", 0, 0, 0},
        {u"-00001", 255, 255, 255}, // negative: no unsigned number
        {u"#FFF", 255, 255, 255},
        {u"#GG0000", 255, 255, 255},
        {u"", 255, 255, 255},
        {u"ff8000\n", 255, 255, 255},
        {u"\nff8000", 255, 255, 255},
        {u"0x8000", 255, 255, 255},
        {u" 8000 ", 255, 255, 255},
        {u"ff 800", 255, 255, 255},
        {u"+-8000", 255, 255, 255},
        {u"#ff80001", 255, 255, 255},
        {u"\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10", 255, 255, 255}, // full-width digits
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QColor color = hexColor(text, 0.5);
        EXPECT_EQ(color.red(), c.red) << text.toStdString();
        EXPECT_EQ(color.green(), c.green) << text.toStdString();
        EXPECT_EQ(color.blue(), c.blue) << text.toStdString();
        EXPECT_NEAR(color.alphaF(), 0.5, 1e-4) << text.toStdString();
    }
}

TEST(HexColorTest, AlphaIsKeptWithinZeroToOne) {
    EXPECT_DOUBLE_EQ(hexColor("#102030", 1).alphaF(), 1.0);
    EXPECT_DOUBLE_EQ(hexColor("#102030", 1.5).alphaF(), 1.0);
    EXPECT_DOUBLE_EQ(hexColor("nonsense", -1).alphaF(), 0.0);
}

} // namespace
} // namespace tavrin
