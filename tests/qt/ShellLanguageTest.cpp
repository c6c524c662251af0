// The Linux window in its user's language, as the session chooses it: each
// run sets LANGUAGE, LC_ALL and LANG, and QX_LANGUAGE names the words the
// window is to show (en or ja). The menus, the captions, the status line,
// the times tip with its times in the locale's form, the folder dialog and
// the About box read in those words, and every character of them is drawn
// by an installed font; both translations are complete.
#include "ShellHarness.h"
#include "Desktop.h"
#include "Language.h"
#include "ResultList.h"
#include "../../core/Commands.h"
#include "../../core/Menus.h"
#include "../../core/Texts.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <map>
#include <utime.h>

namespace {

// What the window shows in one language.
struct Words {
    const char* language;
    std::vector<std::string> menus;                 // the menu bar's titles
    std::map<unsigned, std::string> items;          // every menu item's text, by its command
    std::vector<std::string> captions;              // Search, Delete, One Stage, Dsktp.ini
    std::string notYet, oneFound, notOpened;
    std::vector<std::string> tipLabels;             // created, modified, accessed
    std::string dialogTitle, aboutFirstLine, deleteTip;
    std::string junkTitle, junkNote;                // the junk list's dialog: its title, a bad line's note
};

const Words english = {
    "en",
    { "&File", "&Edit", "&Set'g", "&Help" },
    { { IDM_FOLDER, "F&older" }, { IDM_EXIT, "E&xit" }, { IDM_SELREV, "SelRe&v" }, { IDM_SELALL, "Sel&All" },
      { IDM_SELCLR, "SelCl&r" }, { IDM_COPY, "&Copy" }, { IDM_TOPMOST, "Top &Most" }, { IDM_RECYCLE, "&Recycle" },
      { IDM_TIPTIME, "&Tip Time" }, { IDM_HELP, "Hel&p" }, { IDM_ABOUT, "&About" }, { IDM_OPENSELF, "&Open Self" },
      { IDM_OPENFOLDER, "Open &Folder" }, { IDM_COPYLINE, "&Copy Line" }, { IDM_CANCEL, "Cancel (&X)" },
      { IDM_DELEFOLDER, "&Dele Folder" } },
    { "Search", "Delete", "One Stage", "Dsktp.ini" },
    "Not yet", "0 / 1 Folders", "Nothing opens it",
    { "Created", "Modified", "Accessed" },
    "Folder to search", "Quarnevix version 1.6.2.0", "Deletes the selected folders (Del)",
    "Junk Files", "Line 1 is not a file's name.",
};

const Words japanese = {
    "ja",
    { "ファイル(&F)", "編集(&E)", "設定(&S)", "ヘルプ(&H)" },
    { { IDM_FOLDER, "フォルダー(&O)" }, { IDM_EXIT, "終了(&X)" }, { IDM_SELREV, "選択を反転(&V)" },
      { IDM_SELALL, "すべて選択(&A)" }, { IDM_SELCLR, "選択を解除(&R)" }, { IDM_COPY, "コピー(&C)" },
      { IDM_TOPMOST, "最前面に表示(&M)" }, { IDM_RECYCLE, "ゴミ箱へ削除(&R)" }, { IDM_TIPTIME, "日時を表示(&T)" },
      { IDM_HELP, "ヘルプ(&P)" }, { IDM_ABOUT, "バージョン情報(&A)" }, { IDM_OPENSELF, "開く(&O)" },
      { IDM_OPENFOLDER, "場所を開く(&F)" }, { IDM_COPYLINE, "行をコピー(&C)" }, { IDM_CANCEL, "キャンセル(&X)" },
      { IDM_DELEFOLDER, "フォルダーを削除(&D)" } },
    { "検索", "削除", "1階層", "Dsktp.ini" },
    "未検索", "0 / 1 フォルダー", "開くアプリがありません",
    // The words the program has always had.
    { "作成", "更新", "参照" },
    "検索フォルダー", "Quarnevix バージョン 1.6.2.0", "選択したフォルダーを削除します (Del)",
    "不要ファイル", "1 行目はファイルの名前ではありません。",
};

// A folder's time the test sets, 2023-11-14 22:13:20 UTC, as each locale of
// the runs (their LC_ALL, which holds for times) writes it; the runs set TZ=UTC.
const std::map<std::string, std::string> setTimeByLocale = {
    { "en_US", "11/14/23 10:13:20 PM" },
    { "de_DE", "14.11.23 22:13:20" },
    { "ja_JP", "2023年11月14日 22:13:20" },     // the program's own form
};
const time_t SetTime = 1700000000;

class LanguageTest : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsSet("QX_LANGUAGE")) InstallTranslations();
    }

    void SetUp() override
    {
        const QByteArray language = qgetenv("QX_LANGUAGE");
        if (language.isEmpty()) GTEST_SKIP() << "QX_LANGUAGE names no language for this run";
        words = language == "ja" ? &japanese : &english;
        ASSERT_EQ(language.toStdString(), words->language);
        ShellTest::SetUp();
    }

    const Words* words = nullptr;
};

// The characters of text that no installed font draws, as a box would show
// them: those whose glyph in the font the text falls back to is glyph 0.
std::string Undrawn(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0) missing++;
    return missing ? std::to_string(missing) + " characters of \"" + text.toStdString() + "\" in " +
                         font.family().toStdString()
                   : std::string();
}

// A menu item's text as the menu draws it: the access key's mark and any
// key shown after a tab left out.
QString Drawn(const QString& text)
{
    QString shown = text.section('\t', 0, 0);
    shown.remove('&');
    return shown;
}

TEST_F(LanguageTest, TheMenusAndControlsReadInTheUsersLanguage)
{
    const QList<QAction*> bar = window->menuBar()->actions();
    for (int menu = 0; menu < MenuCount - 1; menu++) {
        EXPECT_EQ(bar[menu]->text().toStdString(), words->menus[menu]);
        EXPECT_EQ(Undrawn(Drawn(bar[menu]->text()), window->menuBar()->font()), "");
    }
    for (const auto& [id, text] : words->items) {
        QAction* item = window->action(id);
        EXPECT_EQ(item->text().toStdString(), text) << id;
        EXPECT_EQ(Undrawn(Drawn(item->text()), window->contextMenu()->font()), "");
    }
    const QWidget* controls[] = { window->searchButton(), window->deleteButton(), window->oneStageBox(),
                                  window->dsktpIniBox() };
    const QString captions[] = { window->searchButton()->text(), window->deleteButton()->text(),
                                 window->oneStageBox()->text(), window->dsktpIniBox()->text() };
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(captions[i].toStdString(), words->captions[i]);
        EXPECT_EQ(Undrawn(captions[i], controls[i]->font()), "");
    }
    EXPECT_EQ(Status(), words->notYet);
    EXPECT_EQ(window->deleteButton()->toolTip().toStdString(), words->deleteTip);

    tree.Make({ "a/" });
    Search(tree.Root());
    EXPECT_EQ(Status(), words->oneFound);
    EXPECT_EQ(Undrawn(window->statusLabel()->text(), window->statusLabel()->font()), "");
    // The button's caption while the search ran, and after it.
    EXPECT_EQ(window->searchButton()->text().toStdString(), words->captions[0]);
    window->reportNotOpened();
    EXPECT_EQ(Status(), words->notOpened);
}

TEST_F(LanguageTest, TheTimesTipReadsInTheUsersLanguageAndLocale)
{
    const std::string locale = qgetenv("LC_ALL").split('.').first().toStdString();
    ASSERT_EQ(setTimeByLocale.count(locale), 1u) << "a run in the locale " << locale << ", which the test does not know";
    tree.Make({ "a/" });
    const utimbuf set = { SetTime, SetTime };
    ASSERT_EQ(utime(tree.Path("a").c_str(), &set), 0);
    Search(tree.Root());
    Trigger(IDM_TIPTIME);
    ResultList* list = window->resultList();
    Hover(list, list->lineRect(0).center());
    ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
    const QStringList lines = QToolTip::text().split('\n');
    ASSERT_EQ(lines.size(), 3) << QToolTip::text().toStdString();
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(lines[i].startsWith(QString::fromStdString(words->tipLabels[i] + " "))) << lines[i].toStdString();
    // The modified time as it was set; the search has read the folder since,
    // which may have moved its access time.
    EXPECT_EQ(lines[1].toStdString(), words->tipLabels[1] + " " + setTimeByLocale.at(locale));
    EXPECT_EQ(Undrawn(QToolTip::text(), QToolTip::font()), "");
}

TEST_F(LanguageTest, TheFolderDialogAndTheAboutBoxReadInTheUsersLanguage)
{
    QString dialogTitle, aboutTitle, aboutText;
    QTimer::singleShot(100, window, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (QFileDialog* dialog = qobject_cast<QFileDialog*>(widget)) {
                if (!dialog->isVisible()) continue;
                dialogTitle = dialog->windowTitle();
                dialog->reject();
            }
    });
    Trigger(IDM_FOLDER);
    EXPECT_EQ(dialogTitle.toStdString(), words->dialogTitle);
    EXPECT_EQ(Undrawn(dialogTitle, QApplication::font()), "");

    QTimer::singleShot(100, window, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (QMessageBox* box = qobject_cast<QMessageBox*>(widget)) {
                if (!box->isVisible()) continue;
                aboutTitle = box->windowTitle();
                aboutText = box->text();
                box->accept();
            }
    });
    Trigger(IDM_ABOUT);
    // One version, as the text writes it, in the title and the text.
    EXPECT_EQ(aboutTitle.toStdString(), "Quarnevix 1.6.2.0");
    EXPECT_EQ(aboutText.section('\n', 0, 0).toStdString(), words->aboutFirstLine);
    EXPECT_EQ(Undrawn(aboutText, QApplication::font()), "");
}

// The junk list's dialog reads in the user's words: its title, what it
// says above the names, and its note on a line the list can't hold.
TEST_F(LanguageTest, TheJunkListsDialogReadsInTheUsersLanguage)
{
    QString title, intro, note;
    QTimer::singleShot(100, window, [&] {
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        dialog->findChild<QPlainTextEdit*>()->setPlainText("*");
        for (QLabel* label : dialog->findChildren<QLabel*>())
            (label->objectName() == "note" ? note : intro) = label->text();
        dialog->reject();
    });
    Trigger(IDM_JUNKFILES);
    EXPECT_EQ(title.toStdString(), words->junkTitle);
    EXPECT_EQ(note.toStdString(), words->junkNote);
    EXPECT_EQ(intro.toStdString(), Translated("Texts", OwnText(JunkDialogText, PosixRules)).toStdString());
    if (words == &japanese) EXPECT_NE(intro.toStdString(), OwnText(JunkDialogText, PosixRules)) << "translated";
    for (const QString& text : { title, intro, note }) EXPECT_EQ(Undrawn(text, QApplication::font()), "");
}

// Both translations hold every text of the core's tables and of the
// window's own, which the window asks for by the program's own words.
TEST_F(LanguageTest, EveryTranslationIsComplete)
{
    const QString folder = ProgramDataPath("translations");
    const QStringList files = QDir(folder).entryList({ "quarnevix_*.qm" }, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{ "quarnevix_en.qm", "quarnevix_ja.qm" }));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QTranslator translator;
        ASSERT_TRUE(translator.load(file, folder));
        std::vector<std::pair<const char*, const char*>> wanted;
        for (int id = 0; id < TextCount; id++) wanted.push_back({ "Texts", OwnText(id, PosixRules) });
        wanted.push_back({ "Texts", OneStageCaption });
        wanted.push_back({ "Texts", DsktpIniCaption });
        const TimesWords& own = OwnTimesWords(1);
        for (const char* label : own.labels) wanted.push_back({ "TimesFormat", label });
        wanted.push_back({ "TimesFormat", own.unknown });
        for (int menu = 0; menu < MenuCount; menu++)
            if (*menuTitles[menu]) wanted.push_back({ "Menus", menuTitles[menu] });
        for (int i = 0; i < menuItemCount; i++)
            if (menuItems[i].text) wanted.push_back({ "Menus", menuItems[i].text });
        for (const char* text : windowTexts) wanted.push_back({ WindowContext, text });
        for (const auto& [context, text] : wanted)
            EXPECT_FALSE(translator.translate(context, text).isEmpty()) << context << ": " << text;
    }
}

}  // namespace
