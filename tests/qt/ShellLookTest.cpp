// The Linux window at other sizes and in other colours: with a large desktop
// font, and at the device pixel ratio of QT_SCALE_FACTOR (run once more with
// QT_SCALE_FACTOR=2), every control keeps the layout formulas in U and every
// caption shows whole; in a light and a dark palette, and in the palette the
// platform theme gives (run once more under the GTK theme), the check boxes
// and their marks stand out, and the times tip takes the palette's colours,
// dark in a dark one. Measured on the real widgets and their pixels.
#include "ShellHarness.h"
#include "FolderCombo.h"
#include "ResultList.h"
#include "../../core/Commands.h"
#include "../../core/Layout.h"
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <map>
#include <cmath>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// The smallest contrast of a control's parts against what they stand on
// (the non-text contrast of the WCAG).
const double VisibleContrast = 3.0;

class LookTest : public ShellTest {
protected:
    void SetUp() override
    {
        font = QApplication::font();
        palette = QApplication::palette();
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        QApplication::setFont(font);
        QApplication::setPalette(palette);
    }
    // Opens the window again after the desktop's font or colours changed, as
    // the next start does.
    void Reopen()
    {
        CloseWindow();
        OpenWindow();
    }
    QFont font;
    QPalette palette;
};

// WCAG's relative luminance of a colour.
double Luminance(QRgb rgb)
{
    auto linear = [](int channel) {
        double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b)
{
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether the text fits the rectangle it is drawn in, in the widget's font.
testing::AssertionResult Fits(const QWidget* widget, const QString& text, const QRect& room)
{
    QFontMetrics metrics = widget->fontMetrics();
    int width = metrics.horizontalAdvance(text), height = metrics.height();
    if (width <= room.width() && height <= room.height() && widget->rect().contains(room))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << width << " x " << height
                                       << " but has " << room.width() << " x " << room.height() << " in a "
                                       << widget->width() << " x " << widget->height() << " control";
}

// Where a button's or a check box's caption goes, as its style lays it out.
QRect CaptionRoom(const QAbstractButton* button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(element, &option, button);
}

void ExpectBox(const QWidget* control, const ControlBox& box)
{
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->geometry(), QRect(box.x, box.y, box.width, box.height));
}

TEST_F(LookTest, EveryControlKeepsTheFormulasAndShowsItsCaptionWhole)
{
    struct Case {
        const char* what;
        int pixels;     // the desktop font's pixel size; 0: as it is
    } const cases[] = {
        { "the desktop font as it is", 0 },
        { "a 20-pixel desktop font", 20 },
    };
    const double ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFont desktop = font;
        if (c.pixels) desktop.setPixelSize(c.pixels);
        QApplication::setFont(desktop);
        Reopen();
        EXPECT_EQ(window->devicePixelRatioF(), ratio);
        // U from the font's height, as from the icon-title font.
        const int unit = window->fontUnit();
        EXPECT_EQ(unit, FontUnitFromHeight(-QFontInfo(desktop).pixelSize(), 1));
        if (c.pixels) EXPECT_EQ(unit, c.pixels + 2);

        // The controls where the formulas put them: the resize layout for the
        // client size the window has, the creation layout for the rest.
        QWidget* client = window->centralWidget();
        ResizeLayout layout;
        ComputeResizeLayout(unit, (unsigned)client->width(), (unsigned)client->height(), &layout);
        ControlBox boxes[SlotCount];
        CreationLayout(unit, boxes);
        ExpectBox(window->folderCombo(), { 4, 4, layout.folderWidth, unit + 8 });
        ExpectBox(window->searchButton(), { layout.searchX, layout.searchY, 4 * unit, unit + 8 });
        ExpectBox(window->deleteButton(), { layout.deleteX, layout.deleteY, 4 * unit, unit + 8 });
        ExpectBox(window->statusLabel(), boxes[SlotStatus]);
        ExpectBox(window->oneStageBox(), boxes[SlotOneStage]);
        ExpectBox(window->dsktpIniBox(), boxes[SlotDsktpIni]);
        ExpectBox(window->resultList(), { 4, 2 * unit + 28, layout.listWidth, layout.listHeight });

        // Every caption whole in the room its style gives it.
        for (QPushButton* button : { window->searchButton(), window->deleteButton() }) {
            EXPECT_TRUE(Fits(button, button->text(), CaptionRoom(button, QStyle::SE_PushButtonContents)));
            EXPECT_TRUE(Fits(button, "---", CaptionRoom(button, QStyle::SE_PushButtonContents)));
        }
        for (QCheckBox* box : { window->oneStageBox(), window->dsktpIniBox() })
            EXPECT_TRUE(Fits(box, box->text(), CaptionRoom(box, QStyle::SE_CheckBoxContents)));
        for (const char* text : { "Not yet", "No Folder", "Canceled" })
            EXPECT_TRUE(Fits(window->statusLabel(), text, window->statusLabel()->contentsRect()));
        QLineEdit* edit = window->folderCombo()->lineEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_GE(edit->height(), edit->fontMetrics().height());
    }
}

// A check box as it is drawn, in device pixels.
QImage Drawn(QCheckBox* box, bool checked)
{
    box->setChecked(checked);
    return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The desktop's dark palette as Qt's Fusion style is commonly given it.
QPalette FusionDark()
{
    QPalette dark;
    const QColor window(53, 53, 53), base(42, 42, 42), text(Qt::white), accent(42, 130, 218);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Link, accent);
    dark.setColor(QPalette::Highlight, accent);
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Light, window.lighter(150));
    dark.setColor(QPalette::Midlight, window.lighter(125));
    dark.setColor(QPalette::Mid, window.darker(150));
    dark.setColor(QPalette::Dark, window.darker(200));
    dark.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return dark;
}

// The palettes the window is looked at in: a light one, a dark one, and
// the one the platform theme gives.
struct PaletteCase {
    const char* what;
    QPalette palette;
};

std::vector<PaletteCase> PaletteCases(const QPalette& platform)
{
    return { { "a light palette", QPalette(QColor(239, 239, 239), QColor(239, 239, 239)) },
             { "the Fusion dark palette", FusionDark() },
             { "the palette of the platform theme", platform } };
}

TEST_F(LookTest, TheCheckBoxesAndTheirMarksStandOut)
{
    const std::vector<PaletteCase> cases = PaletteCases(palette);
    // Under a dark desktop theme (QX_DARK_THEME set), the platform theme's
    // palette is dark, or the run would not show what it is for.
    if (qEnvironmentVariableIsSet("QX_DARK_THEME")) EXPECT_LT(palette.color(QPalette::Window).lightnessF(), 0.5);
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setPalette(c.palette);
        Reopen();
        for (QCheckBox* box : { window->oneStageBox(), window->dsktpIniBox() }) {
            SCOPED_TRACE(box->text().toStdString());
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect logical = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            QImage clear = Drawn(box, false), ticked = Drawn(box, true);
            const double scale = clear.devicePixelRatio();
            const QRect mark(std::lround(logical.x() * scale), std::lround(logical.y() * scale),
                             std::lround(logical.width() * scale), std::lround(logical.height() * scale));
            ASSERT_TRUE(clear.rect().contains(mark));
            // What the box stands on: the corner above its caption.
            const QRgb ground = clear.pixel(clear.width() - 1, 0);
            int edge = 0, tick = 0;
            for (int y = mark.top(); y <= mark.bottom(); y++)
                for (int x = mark.left(); x <= mark.right(); x++) {
                    if (Contrast(clear.pixel(x, y), ground) >= VisibleContrast) edge++;
                    if (Contrast(ticked.pixel(x, y), clear.pixel(x, y)) >= VisibleContrast) tick++;
                }
            const int side = mark.width(), area = mark.width() * mark.height();
            printf("%s (window #%06x, style %s), %s: mark %d x %d device pixels, %d edge and %d tick pixels in "
                   "contrast\n", c.what, ground & 0xffffff, QApplication::style()->name().toUtf8().constData(),
                   box->text().toUtf8().constData(), mark.width(), mark.height(), edge, tick);
            // The clear box shows its edge all round; the tick covers a tenth
            // of the box at least.
            EXPECT_GE(edge, 3 * side) << "the clear box hardly shows against its window";
            EXPECT_GE(tick * 10, area) << "the tick hardly shows in its box";
        }
    }
}

// The most common colour of an image.
QRgb Dominant(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) counts[image.pixel(x, y)]++;
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The times tip is drawn in the palette's tooltip colours; in a dark palette
// whose tooltip colours are still Qt's pale yellow (as a GTK dark theme
// leaves them), in a shade of the window instead. Its text stands out
// either way.
TEST_F(LookTest, TheTimesTipTakesThePalettesColours)
{
    QPalette darkWithPaleTip = FusionDark();
    darkWithPaleTip.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    darkWithPaleTip.setColor(QPalette::ToolTipText, Qt::black);
    std::vector<PaletteCase> cases = PaletteCases(palette);
    cases.push_back({ "a dark palette with a pale tip", darkWithPaleTip });
    tree.Make({ "a/", "b/" });
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setPalette(c.palette);
        Reopen();
        Search(tree.Root());
        if (!state.settings.tipTime) Trigger(IDM_TIPTIME);
        ResultList* list = window->resultList();
        Hover(list, list->lineRect(0).center());
        Hover(list, list->lineRect(1).center());
        ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
        ASSERT_NE(tip, nullptr);
        const QImage drawn = tip->grab().toImage();
        const QRgb ground = Dominant(drawn);
        const QColor window = c.palette.color(QPalette::Window);
        const bool paleInDark = window.lightness() < 128 && c.palette.color(QPalette::ToolTipBase).lightness() >= 128;
        printf("%s: window #%06x, tooltip colours #%06x on #%06x, the tip drawn on #%06x\n", c.what,
               window.rgb() & 0xffffff, c.palette.color(QPalette::ToolTipText).rgb() & 0xffffff,
               c.palette.color(QPalette::ToolTipBase).rgb() & 0xffffff, ground & 0xffffff);
        if (paleInDark) EXPECT_LT(QColor(ground).lightness(), 128) << "a pale tip in a dark palette";
        else EXPECT_EQ(ground & 0xffffff, c.palette.color(QPalette::ToolTipBase).rgb() & 0xffffff);
        // Some of the tip's pixels are its text, in contrast with its ground.
        int ink = 0;
        for (int y = 0; y < drawn.height(); y++)
            for (int x = 0; x < drawn.width(); x++)
                if (Contrast(drawn.pixel(x, y), ground) >= 4.5) ink++;
        EXPECT_GE(ink, 20) << "the tip's text hardly shows on its ground";
        Hover(list, QPoint(5, list->viewport()->height() - 2));
        PumpUntil([] { return !QToolTip::isVisible(); });
    }
}

} // namespace
