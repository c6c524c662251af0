// The Linux window in the user's language: Qt's translations of the
// program's texts, chosen by the user's languages (LANGUAGE, then LC_ALL,
// LC_MESSAGES and LANG), English where none of them has one; and the core's
// texts translated once for the core, with the times tip's times written as
// the user's locale writes them.
#pragma once
#include "../core/Texts.h"
#include <QByteArray>
#include <QLocale>
#include <QString>

// Installs the program's translation for the user's languages, and Qt's own
// for the same language (its dialogs' buttons) where it is installed. Before
// the first window is made.
void InstallTranslations();

// A text of the program's own in the user's language. context names the
// table it comes from: "Texts", "TimesFormat", "Menus", or the shell's own
// "MainWindow" (WindowContext).
QString Translated(const char* context, const char* own);

// The Linux window's own texts, beside the core's, in their context.
inline constexpr char WindowContext[] = "MainWindow";
inline constexpr char DeleteButtonTip[] = "Deletes the selected folders (Del)";
inline constexpr char NothingOpensText[] = "Nothing opens it";             // the status line
inline constexpr char JunkLineRefusedText[] = "Line %1 is not a file's name.";  // under the junk list's names
inline constexpr char JunkTooManyText[] = "At most %1 names.";
inline constexpr const char* windowTexts[] = { DeleteButtonTip, NothingOpensText, JunkLineRefusedText, JunkTooManyText };

// The core's texts in the user's language, as the core finds them through
// CoreState's language.
class WindowLanguage : public Language {
public:
    WindowLanguage();
    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

    QString text(int id) const { return QString::fromUtf8(texts[id]); }

private:
    static int WriteLocaleTime(const LocalTime& time, char* out, int size, const void* context);

    QByteArray translatedTexts[TextCount];
    QByteArray translatedLabels[3];
    QByteArray translatedUnknown;
    QLocale locale;             // the user's locale, for the tip's times
    QString timeForm;           // its short date and its time with seconds
};
