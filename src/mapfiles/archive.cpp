/*
 * Saves the current map under names made from the clock and turns archive names back into readable
 * titles. ArchiveSaveCommand holds the dialogue with the player and passes the work to
 * SaveToArchive, which centres the map, names the file by its seconds and calls SaveMap. Autosave
 * goes to SaveMap directly, without questions or centring, and names the file by the time of day
 * in the locale's long format, after the zone field and forbidden characters are dealt with.
 */
#include "archive.h"

#include "mapfile.h"
#include "model/centring.h"
#include "model/clock.h"
#include "model/prompts.h"

#include <QDate>
#include <QDir>
#include <QTime>

QString ArchiveFolder(const QString &dataDir)
{
    return dataDir + QStringLiteral("maps/");
}

QString ArchiveEntryPath(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name, a relative path; adding a slash there would point at
    // the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

qint64 ArchiveSeconds(const QDateTime &local)
{
    const qint64 days = QDate(1970, 1, 1).daysTo(local.date());
    // One o'clock on 2 January 1970 is 1 * 86400000 + 3600000 = 90000000 ms, which becomes 90000
    // seconds.
    const qint64 msecs = days * 86400000 + local.time().msecsSinceStartOfDay();
    // Integer division cuts towards zero, so a negative count is negated before rounding: -1500 ms
    // gives -(2000 / 1000) = -2, while adding 500 directly would give -1.
    return msecs >= 0 ? (msecs + 500) / 1000 : -((-msecs + 500) / 1000);
}

QString ArchiveFileName(const QDateTime &local)
{
    return QString::number(ArchiveSeconds(local)) + QStringLiteral(".map");
}

bool IsFullyExplored(const TMap &map)
{
    for (const RoomBody &room : map.Rooms)
        if (room.Unexplored && !room.HasExit)
            return false;
    return true;
}

Outcome SaveToArchive(AppState &state, MapView &view, const QDateTime &now,
                      const QString &folder, const Settings &settings, QString *writtenPath)
{
    // Centring comes first so that the file holds the centred map.
    CentreMap(state, view);
    const QString path = ArchiveEntryPath(folder, ArchiveFileName(now));
    Outcome outcome = SaveMap(state, path, settings);
    if (outcome.ok() && writtenPath)
        *writtenPath = path;
    return outcome;
}

QString ArchiveSaveCommand(AppState &state, MapView &view, Prompts &prompts,
                           const Clock &clock, const QString &archiveFolder, const Settings &settings)
{
    if (!state.CurrentMap) {
        prompts.Information(QStringLiteral("Нет крты для сохранения"));
        return {};
    }
    // The question is asked only for an unfinished map, and before SaveToArchive, because that
    // call already moves the rooms.
    if (!IsFullyExplored(*state.CurrentMap)
        && !prompts.InformationQuestion(QStringLiteral("Рекомендуется полностью исследовать лабиринт. Сохранить?")))
        return {};
    QString path;
    // The clock is read inside the work, after any question is answered, so the file name gives
    // the time of the save and not of the command.
    const Outcome outcome = WhileWorking(prompts, [&] {
        return SaveToArchive(state, view, clock.Now(), archiveFolder, settings, &path);
    });
    if (!outcome.ok()) {
        prompts.Information(outcome.Error);
        return {};
    }
    prompts.Information(QStringLiteral("Карта сохранена в архив"));
    return path;
}

QString SafeFileNamePart(const QString &text, FileNameRules rules)
{
    static const QString windowsForbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe = text;
    for (QChar &c : safe) {
        const bool forbidden = c == QLatin1Char('/') || c.unicode() == 0
            || (rules == FileNameRules::Windows && (c.unicode() < 32 || windowsForbidden.contains(c)));
        if (forbidden)
            c = QLatin1Char('-');
    }
    return safe;
}

namespace {

// The long time format without its time-zone field: unquoted runs of 't'
// go, with brackets that held only them and separators left dangling.
QString FormatWithoutZone(const QString &format)
{
    // With "HH:mm:ss (tttt)" the run of 't' is reached when `out` ends in "(" and the next
    // character is ")". Both brackets go, then the trailing space, leaving "HH:mm:ss".
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Quotes are kept for the locale's formatter, and a 't' between them is literal text and
        // stays. A doubled quote flips the state twice and so changes nothing.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        // The whole run is passed over at once, so that `next` is the first character after the
        // field.
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
            ++i;
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (!out.isEmpty()
            && ((out.back() == QLatin1Char('(') && next == QLatin1Char(')'))
                || (out.back() == QLatin1Char('[') && next == QLatin1Char(']')))) {
            out.chop(1);
            ++i;
        }
    }
    auto dangling = [](QChar c) { return c.isSpace() || c == QLatin1Char(','); };
    while (!out.isEmpty() && dangling(out.back()))
        out.chop(1);
    // A format that begins with the zone leaves its separator at the front, which is skipped here.
    int start = 0;
    while (start < out.size() && dangling(out.at(start)))
        ++start;
    return out.mid(start);
}

} // namespace

QString LongTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, FormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString AutosaveFileName(const QString &asPath, const QDateTime &local, const QLocale &locale,
                         FileNameRules rules)
{
    QString path = asPath;
    const bool hasSeparator = path.endsWith(QLatin1Char('/'))
        || (rules == FileNameRules::Windows && path.endsWith(QLatin1Char('\\')));
    if (!hasSeparator)
        path += QLatin1Char('/');
    // Only the time part is made safe, since `path` needs its separators. The name holds no date,
    // so the same time on another day gives the same path.
    return path + SafeFileNamePart(LongTimeText(local.time(), locale), rules) + QStringLiteral(".map");
}

Outcome Autosave(const AppState &state, const Clock &clock,
                 const Settings &settings)
{
    if (!state.CurrentMap)
        return Outcome::Success();
    return SaveMap(state, AutosaveFileName(settings.ASPath, clock.Now()), settings);
}

QString ArchiveEntryTitle(const QString &name)
{
    const QString stem = name.endsWith(QLatin1String(".map"), Qt::CaseInsensitive) ? name.chopped(4) : name;
    bool number = false;
    const qint64 seconds = stem.toLongLong(&number);
    // A name that is no positive number, such as "lab.map", is returned whole, with its extension.
    if (!number || seconds <= 0)
        return name;
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}
