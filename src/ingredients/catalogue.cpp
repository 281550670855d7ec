#include "catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString IngredientsFileName = QStringLiteral("ingrs.txt");
const QString PricesFileName = QStringLiteral("cast.txt");

QString ShownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString OpenFailureReason(const QFile &file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return QStringLiteral("файл не найден");
    if (info.isDir())
        return QStringLiteral("на месте файла находится папка");
    if (!info.isReadable())
        return QStringLiteral("нет доступа к файлу");
    return QStringLiteral("ошибка ввода-вывода (%1)").arg(file.errorString());
}

bool HasNonAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Windows-1251 is the format of the files, but a file saved by a modern
// editor may be UTF-8 (or carry a byte order mark). Real Russian text in
// Windows-1251 is never valid UTF-8, so valid UTF-8 with letters beyond
// ASCII is taken as UTF-8 rather than shown as garbled letters.
QString DecodeCatalogueText(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    if (HasNonAscii(bytes)) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    QStringDecoder cp1251("windows-1251");
    return cp1251.decode(bytes);
}

// LF or CR LF ends a line, a lone CR is dropped, and a last line needs no end.
QStringList SplitLines(QString text)
{
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Outcome ReadLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        return Outcome::Failure(QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                                    .arg(ShownPath(path), OpenFailureReason(file)));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Outcome::Failure(QStringLiteral("Не удалось прочитать файл \"%1\": ошибка ввода-вывода (%2).")
                                    .arg(ShownPath(path), file.errorString()));
    }
    lines = SplitLines(DecodeCatalogueText(bytes));
    return Outcome::Success();
}

// One field on one line: a line break inside it would shift every later line.
QString OneLine(const QString &field)
{
    QString line = field;
    line.remove(QLatin1Char('\r'));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// Windows-1251 when every character has a place in it (always so for Russian
// text); otherwise UTF-8, which loading recognises, so that nothing is lost.
QByteArray EncodeCatalogueText(const QString &text)
{
    QStringEncoder cp1251("windows-1251");
    const QByteArray bytes = cp1251.encode(text);
    QStringDecoder back("windows-1251");
    if (!cp1251.hasError() && back.decode(bytes) == text)
        return bytes;
    return text.toUtf8();
}

Outcome WriteLines(const QString &path, const QStringList &lines)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return Outcome::Failure(QStringLiteral("Не удалось записать файл \"%1\": на месте файла находится папка.")
                                    .arg(ShownPath(path)));
    }
    if (!info.absoluteDir().exists()) {
        return Outcome::Failure(QStringLiteral("Не удалось записать файл \"%1\": папка не найдена.")
                                    .arg(ShownPath(path)));
    }
    QString text;
    for (const QString &line : lines)
        text += OneLine(line) + QStringLiteral("\r\n");

    QSaveFile file(path);
    // A writable file in a folder where no new file can be made is written
    // in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return Outcome::Failure(QStringLiteral("Не удалось записать файл \"%1\": нет доступа (%2).")
                                    .arg(ShownPath(path), file.errorString()));
    }
    const QByteArray bytes = EncodeCatalogueText(text);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return Outcome::Failure(QStringLiteral("Не удалось записать файл \"%1\": ошибка записи (%2).")
                                    .arg(ShownPath(path), file.errorString()));
    }
    return Outcome::Success();
}

} // namespace

QString Catalogue::PriceOf(const QString &name) const
{
    for (const CatalogueEntry &entry : Entries)
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.Price;
    return QString();
}

QStringList Catalogue::Names() const
{
    QStringList names;
    names.reserve(Entries.size());
    for (const CatalogueEntry &entry : Entries)
        names.append(entry.Name);
    return names;
}

Outcome LoadCatalogue(Catalogue &catalogue, const QString &dataDir)
{
    catalogue.Entries.clear();
    const QDir dir(dataDir);
    QStringList names;
    QStringList prices;
    Outcome outcome = ReadLines(dir.filePath(IngredientsFileName), names);
    if (!outcome.ok())
        return outcome;
    outcome = ReadLines(dir.filePath(PricesFileName), prices);
    if (!outcome.ok())
        return outcome;

    catalogue.Entries.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        catalogue.Entries.append({names[i], i < prices.size() ? prices[i] : QString()});
    return Outcome::Success();
}

Outcome SaveCatalogue(const Catalogue &catalogue, const QString &dataDir)
{
    const QDir dir(dataDir);
    Outcome outcome = WriteLines(dir.filePath(IngredientsFileName), catalogue.Names());
    if (!outcome.ok())
        return outcome;

    // The price of each entry's first namesake, as PriceOf gives it, found
    // through one pass over the case-folded names.
    QHash<QString, QString> firstPrice;
    QStringList prices;
    prices.reserve(catalogue.Entries.size());
    for (const CatalogueEntry &entry : catalogue.Entries) {
        const QString key = entry.Name.toCaseFolded();
        auto it = firstPrice.constFind(key);
        if (it == firstPrice.constEnd())
            it = firstPrice.insert(key, entry.Price);
        prices.append(*it);
    }
    return WriteLines(dir.filePath(PricesFileName), prices);
}
