#include "Language.h"
#include "Desktop.h"
#include "../core/Decimal.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QTranslator>

static const char TranslationPrefix[] = "quarnevix";
static const char DefaultLanguage[] = "en";

void InstallTranslations()
{
    const QString folder = ProgramDataPath("translations");
    if (folder.isEmpty()) return;
    QTranslator* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(QLocale(), TranslationPrefix, "_", folder) &&
        !own->load(QString(TranslationPrefix) + "_" + DefaultLanguage, folder)) {
        delete own;
        return;
    }
    QCoreApplication::installTranslator(own);
    // Qt's dialogs (the folder dialog, the About box's button) in the same
    // language, where Qt's translations are installed.
    QTranslator* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load("qtbase_" + own->language(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

QString Translated(const char* context, const char* own)
{
    return QCoreApplication::translate(context, own);
}

// A time format without its time zone: the tip's times are the folder's
// local times, which name no zone.
static QString WithoutZone(const QString& format)
{
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == 't') continue;
        kept += c;
    }
    return kept.trimmed();
}

WindowLanguage::WindowLanguage()
{
    for (int id = 0; id < TextCount; id++) {
        translatedTexts[id] = Translated("Texts", OwnText(id, PosixRules)).toUtf8();
        texts[id] = translatedTexts[id].constData();
    }
    const TimesWords& own = OwnTimesWords(PosixRules.textsInUtf8);
    for (int i = 0; i < 3; i++) {
        translatedLabels[i] = Translated("TimesFormat", own.labels[i]).toUtf8();
        times.labels[i] = translatedLabels[i].constData();
    }
    translatedUnknown = Translated("TimesFormat", own.unknown).toUtf8();
    times.unknown = translatedUnknown.constData();
    times.lineBreak = own.lineBreak;
    // A Japanese locale writes the times in the program's own form, which
    // its users know from it; every other locale in its short date and its
    // time with seconds.
    if (locale.language() == QLocale::Japanese) {
        times.writeTime = own.writeTime;
        times.context = own.context;
    } else {
        timeForm = locale.dateFormat(QLocale::ShortFormat) + ' ' + WithoutZone(locale.timeFormat(QLocale::LongFormat));
        times.writeTime = WriteLocaleTime;
        times.context = this;
    }
}

int WindowLanguage::WriteLocaleTime(const LocalTime& time, char* out, int size, const void* context)
{
    const WindowLanguage* language = static_cast<const WindowLanguage*>(context);
    const QDateTime when(QDate(int(time.year), int(time.month), int(time.day)),
                         QTime(int(time.hour), int(time.minute), int(time.second)));
    const QByteArray text = when.isValid() ? language->locale.toString(when, language->timeForm).toUtf8()
                                           : QByteArray(language->times.unknown);
    char* end = AppendWithin(out, out + size - 1, text.constData());
    *end = 0;
    return int(end - out);
}
