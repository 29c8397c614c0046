// SPDX-License-Identifier: MIT
// The plain names of colours, judged by the names people give them, by the
// names of the web's named colours, and by what any name must respect over
// the whole colour cube: a clearly coloured colour has a hue family, the
// families follow the colour circle, and the words for lightness and
// dullness follow lightness and saturation.

#include "platform/accessibility/color_name.h"

#include <QColor>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The families in the order of the colour circle. Brown, a dark or dull
// orange or red, stands between the two.
const QStringList cCircle = {"red", "brown", "orange", "yellow", "green", "cyan", "blue", "purple", "pink"};
// The words that say a colour has no hue.
const QStringList cNoHue = {"black", "grey", "silver", "white"};

// The family word: the last of the name.
QString Family(const QString& name)
{
    return name.section(' ', -1);
}

QString Hex(QRgb color)
{
    return QColor::fromRgb(color).name().toUpper();
}

// The row's colour has one of the row's families.
void CheckFamily()
{
    QFETCH(uint, color);
    QFETCH(QStringList, families);
    const QString name = ColorName(QRgb(color));
    QVERIFY2(families.contains(Family(name)),
             qPrintable(QStringLiteral("%1 is named \"%2\", not %3").arg(Hex(color), name, families.join(" or "))));
}

// Where a person could fairly say another family than the one in a web
// colour's own name: those names are old and some are loose.
struct TAlsoFair {
    const char* Css;
    QStringList Families;
};
const TAlsoFair cAlsoFair[] = {
    {"aliceblue", {"white"}},    // nearly white
    {"lightcyan", {"white"}},    // likewise
    {"lightyellow", {"white"}},  // likewise
    {"brown", {"red"}},          // a brick red
    {"rosybrown", {"pink"}},     // a dusty pink
    {"sandybrown", {"orange"}},  // a light orange
    {"navajowhite", {"orange"}}, // a pale orange
    {"blueviolet", {"purple"}},  // a violet
    {"mediumvioletred", {"purple", "pink"}},
    {"palevioletred", {"pink"}},
    {"cadetblue", {"cyan"}},     // a dull teal
    {"deepskyblue", {"cyan"}},   // between the two
    {"lightseagreen", {"cyan"}}, // a teal
    {"mediumspringgreen", {"cyan"}},
    {"darkslateblue", {"purple"}}, // blue leaning to violet
    {"mediumslateblue", {"purple"}},
    {"slateblue", {"purple"}},
    {"lightslategray", {"blue"}}, // a bluish grey
    {"lightslategrey", {"blue"}},
    {"slategray", {"blue"}},
    {"slategrey", {"blue"}},
    {"darkslategray", {"cyan"}}, // a dark teal grey
    {"darkslategrey", {"cyan"}},
};

} // namespace

class TestColorName : public QObject {
    Q_OBJECT

private slots:
    void namesPeopleGive_data();
    void namesPeopleGive();
    void webColoursHoldingAFamilyWord_data();
    void webColoursHoldingAFamilyWord();
    void everyColourOfTheCube();
    void hueCircleFollowsTheFamiliesOnce_data();
    void hueCircleFollowsTheFamiliesOnce();
    void wordsFollowLightnessAndSaturation_data();
    void wordsFollowLightnessAndSaturation();
};

// Colours with what a person calls them; where two are fair, both.
void TestColorName::namesPeopleGive_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<QStringList>("families");
    // Misnamed once, from the screen reader and from the accessibility tree.
    QTest::newRow("light green, #8CD574") << 0x8CD574u << QStringList{"green"};
    QTest::newRow("light orange, #F7BC7D") << 0xF7BC7Du << QStringList{"orange"};
    QTest::newRow("blue, #4D56B5") << 0x4D56B5u << QStringList{"blue"};
    QTest::newRow("green, #73C974") << 0x73C974u << QStringList{"green"};
    QTest::newRow("green, #69984E") << 0x69984Eu << QStringList{"green"};
    QTest::newRow("orchid pink, #D363B6") << 0xD363B6u << QStringList{"pink", "purple"};
    QTest::newRow("crimson, #E2173C") << 0xE2173Cu << QStringList{"red"};
    QTest::newRow("greenish grey, #A3C6AA") << 0xA3C6AAu << QStringList{"green", "grey"};
    // What the board shows at start.
    QTest::newRow("the top LED") << 0x008000u << QStringList{"green"};
    QTest::newRow("the centre") << 0xFF0000u << QStringList{"red"};
    QTest::newRow("the rest of the ring") << 0x000000u << QStringList{"black"};
    // Common names.
    QTest::newRow("maroon") << 0x800000u << QStringList{"red", "brown"};
    QTest::newRow("navy") << 0x000080u << QStringList{"blue"};
    QTest::newRow("olive") << 0x808000u << QStringList{"yellow", "green"};
    QTest::newRow("teal") << 0x008080u << QStringList{"cyan", "blue", "green"};
    QTest::newRow("turquoise") << 0x40E0D0u << QStringList{"cyan", "blue", "green"};
    QTest::newRow("sky blue") << 0x87CEEBu << QStringList{"blue"};
    QTest::newRow("indigo") << 0x4B0082u << QStringList{"purple", "blue"};
    QTest::newRow("magenta") << 0xFF00FFu << QStringList{"pink", "purple"};
    QTest::newRow("lavender") << 0xE6E6FAu << QStringList{"purple", "white"};
    QTest::newRow("coral") << 0xFF7F50u << QStringList{"orange", "pink", "red"};
    QTest::newRow("salmon") << 0xFA8072u << QStringList{"pink", "orange", "red"};
    QTest::newRow("gold") << 0xFFD700u << QStringList{"yellow"};
    QTest::newRow("mustard") << 0xE1AD01u << QStringList{"yellow", "orange"};
    QTest::newRow("chocolate brown") << 0x7B3F00u << QStringList{"brown"};
    QTest::newRow("classic brown") << 0x964B00u << QStringList{"brown"};
    QTest::newRow("tan") << 0xD2B48Cu << QStringList{"brown"};
    QTest::newRow("taupe") << 0x8B7D6Bu << QStringList{"brown", "grey"};
    QTest::newRow("peach") << 0xFFCBA4u << QStringList{"orange", "pink"};
    QTest::newRow("mint") << 0x98FF98u << QStringList{"green"};
    QTest::newRow("lilac") << 0xC8A2C8u << QStringList{"purple", "pink"};
    QTest::newRow("burgundy") << 0x800020u << QStringList{"red"};
    QTest::newRow("off-white") << 0xFAF9F6u << QStringList{"white"};
    QTest::newRow("charcoal") << 0x36454Fu << QStringList{"grey"};
    QTest::newRow("silver") << 0xC0C0C0u << QStringList{"grey"};
    QTest::newRow("the brightest the ring takes") << 0xFEFEFEu << QStringList{"white"};
    QTest::newRow("near black") << 0x0A0A10u << QStringList{"black"};
}

void TestColorName::namesPeopleGive()
{
    CheckFamily();
}

// Every web colour whose own name holds a family word (grey as "gray" too),
// from Qt's list of them.
void TestColorName::webColoursHoldingAFamilyWord_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<QStringList>("families");
    QStringList words = cCircle;
    words << "black" << "grey" << "white";
    for (const QString& css : QColor::colorNames()) {
        QStringList families;
        for (const QString& word : words)
            if (css.contains(word) || (word == QLatin1String("grey") && css.contains(QLatin1String("gray"))))
                families << word;
        if (families.isEmpty())
            continue;
        for (const TAlsoFair& fair : cAlsoFair)
            if (css == QLatin1String(fair.Css))
                families << fair.Families;
        QTest::newRow(qPrintable(css)) << uint(QColor::fromString(css).rgb() & 0xFFFFFF) << families;
    }
}

void TestColorName::webColoursHoldingAFamilyWord()
{
    CheckFamily();
}

// Every colour of a dense lattice of the cube, 0 to 255 in steps of 5: a
// name of the words it may hold, in their order; a hue family for every
// colour with saturation and value both at least 0.4 (HSV), whatever it
// is qualified with; none for the greys.
void TestColorName::everyColourOfTheCube()
{
    static const QRegularExpression wellFormed(QStringLiteral(
        "^((dark|light) )?(greyish )?(red|orange|yellow|green|cyan|blue|purple|pink|brown)$|^(dark |light )?grey$|"
        "^(black|white)$"));
    for (int red = 0; red <= 255; red += 5)
        for (int green = 0; green <= 255; green += 5)
            for (int blue = 0; blue <= 255; blue += 5) {
                const QRgb color = qRgb(red, green, blue);
                const QString name = ColorName(color);
                const QString said = Hex(color) + QStringLiteral(" is named \"") + name + QLatin1Char('"');
                if (!wellFormed.match(name).hasMatch())
                    QFAIL(qPrintable(said));
                const QColor hsv = QColor::fromRgb(color);
                const bool clearlyColoured = hsv.hsvSaturationF() >= 0.4F && hsv.valueF() >= 0.4F;
                if (clearlyColoured && cNoHue.contains(Family(name)))
                    QFAIL(qPrintable(said + QStringLiteral(", a colour with no hue")));
                if (red == green && green == blue && !cNoHue.contains(Family(name)))
                    QFAIL(qPrintable(said + QStringLiteral(", a grey with a hue")));
            }
}

// Circles of hue at a fixed saturation and lightness (HSL), at every degree.
void TestColorName::hueCircleFollowsTheFamiliesOnce_data()
{
    QTest::addColumn<float>("saturation");
    QTest::addColumn<float>("lightness");
    QTest::newRow("vivid") << 1.0F << 0.5F;
    QTest::newRow("dark") << 1.0F << 0.25F;
    QTest::newRow("deep") << 0.8F << 0.4F;
    QTest::newRow("light") << 1.0F << 0.75F;
    QTest::newRow("pale") << 0.9F << 0.85F;
    QTest::newRow("dull") << 0.45F << 0.5F;
    QTest::newRow("dull and light") << 0.5F << 0.7F;
    QTest::newRow("greyish") << 0.25F << 0.55F;
}

// Going round, the families come in the order of the circle: some may be
// left out, none comes back after a later one, and the names go round once.
void TestColorName::hueCircleFollowsTheFamiliesOnce()
{
    QFETCH(float, saturation);
    QFETCH(float, lightness);
    QStringList names;
    for (int degree = 0; degree < 360; ++degree)
        names << ColorName(QColor::fromHslF(float(degree) / 360, saturation, lightness).rgb());
    QStringList heard; // the families in turn, each once where it follows itself
    for (const QString& name : names)
        if (heard.isEmpty() || heard.back() != Family(name))
            heard << Family(name);
    if (heard.size() > 1 && heard.front() == heard.back())
        heard.removeLast();
    const QString said = heard.join(", ");
    for (const QString& family : heard)
        QVERIFY2(cCircle.contains(family), qPrintable(said));
    qsizetype steps = 0;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const qsizetype from = cCircle.indexOf(heard[i]);
        const qsizetype to = cCircle.indexOf(heard[(i + 1) % heard.size()]);
        steps += (to - from + cCircle.size()) % cCircle.size();
    }
    QVERIFY2(steps == cCircle.size(), qPrintable(said));
    QVERIFY2(heard.size() >= 6, qPrintable(said));
}

// Ramps along which the words come in one order, none left out, from a
// start to an end colour (HSL) in a hundred steps: by lightness black,
// dark, plain, light, white; by saturation a grey, greyish, clear.
void TestColorName::wordsFollowLightnessAndSaturation_data()
{
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<bool>("byLightness");
    for (const float hue : {0.0F, 30.0F, 60.0F, 120.0F, 180.0F, 240.0F, 280.0F, 320.0F}) {
        const float h = hue / 360;
        QTest::addRow("from black to white at hue %g", double(hue))
            << QColor::fromHslF(h, 1, 0.02F) << QColor::fromHslF(h, 1, 0.98F) << true;
        QTest::addRow("from grey to clear at hue %g", double(hue))
            << QColor::fromHslF(h, 0, 0.5F) << QColor::fromHslF(h, 1, 0.5F) << false;
    }
    QTest::newRow("the greys") << QColor::fromHslF(0, 0, 0) << QColor::fromHslF(0, 0, 1) << true;
}

void TestColorName::wordsFollowLightnessAndSaturation()
{
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    QFETCH(bool, byLightness);
    const auto rank = [byLightness](const QString& name) {
        if (!byLightness)
            return cNoHue.contains(Family(name)) ? 0 : name.contains(QLatin1String("greyish")) ? 1 : 2;
        if (name == QLatin1String("black"))
            return 0;
        if (name == QLatin1String("white"))
            return 4;
        if (name.startsWith(QLatin1String("dark ")))
            return 1;
        return name.startsWith(QLatin1String("light ")) ? 3 : 2;
    };
    QStringList names;
    for (int step = 0; step <= 100; ++step) {
        const float t = float(step) / 100;
        const QColor color = QColor::fromHslF(to.hslHueF(),
                                              from.hslSaturationF() + t * (to.hslSaturationF() - from.hslSaturationF()),
                                              from.lightnessF() + t * (to.lightnessF() - from.lightnessF()));
        const QString name = ColorName(color.rgb());
        if (names.isEmpty() || names.back() != name)
            names << name;
    }
    // Every word of the ramp, each after the one before.
    const QString said = names.join(", ");
    int expected = 0;
    for (const QString& name : names) {
        if (rank(name) == expected + 1)
            ++expected;
        QVERIFY2(rank(name) == expected, qPrintable(said));
    }
    QVERIFY2(expected == (byLightness ? 4 : 2), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestColorName)
#include "tst_color_name.moc"
