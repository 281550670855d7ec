#include "catalogue.h"

#include "model/cp1251.h"
#include "model/filereason.h"
#include "model/interruptedsaves.h"
#include "model/safefilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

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

QString Decode(QStringConverter::Encoding encoding, const QByteArray &bytes, bool *valid)
{
    // A byte order mark is stripped by the caller; one more at the start is
    // a character of the text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    // The UTF-16 decoder lets an unpaired surrogate through.
    *valid = !decoder.hasError() && text.isValidUtf16();
    return text;
}

bool IsRussianLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

bool HasTwoRussianLettersInARow(const QString &text)
{
    for (qsizetype i = 1; i < text.size(); ++i)
        if (IsRussianLetter(text[i - 1]) && IsRussianLetter(text[i]))
            return true;
    return false;
}

// A file with a UTF-16 or UTF-32 byte order mark is taken in that encoding
// only when its code units are whole and valid and one of its bytes is a
// control code from 00 to 08: text in those encodings has one in every line
// break and every Latin or Cyrillic letter, text in Windows-1251 has none.
// Windows-1251 text that merely begins with "яю" or "юя" stays Windows-1251.
bool IsWideText(const QByteArray &body, int unit)
{
    if (body.size() % unit != 0)
        return false;
    for (char c : body)
        if (static_cast<unsigned char>(c) <= 0x08)
            return true;
    return false;
}

QString DecodeCatalogueText(const QByteArray &bytes)
{
    bool valid = false;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        // The mark is as long as one code unit; a UTF-8 one is three bytes.
        const int unit = *bom == QStringConverter::Utf8                                       ? 1
                         : *bom == QStringConverter::Utf32LE || *bom == QStringConverter::Utf32BE ? 4
                                                                                                  : 2;
        const int markSize = unit == 1 ? 3 : unit;
        const QByteArray body = bytes.mid(markSize);
        if (unit == 1 || IsWideText(body, unit)) {
            const QString text = Decode(*bom, body, &valid);
            if (valid)
                return text;
        }
        return DecodeCp1251(bytes);
    }
    const QString utf8 = Decode(QStringConverter::Utf8, bytes, &valid);
    if (valid && HasTwoRussianLettersInARow(utf8))
        return utf8;
    return DecodeCp1251(bytes);
}

Outcome ReadLines(const QString &path, QStringList &lines)
{
    // A device, a pipe or a socket is no catalogue: opening a pipe waits for
    // a writer, and a device may never end.
    if (IsSpecialFile(path)) {
        return Outcome::Failure(QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                                    .arg(ShownPath(path), SpecialFileReason()));
    }
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        return Outcome::Failure(QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                                    .arg(ShownPath(path), OpenFailureReason(file)));
    }
    // Read one byte past the limit: the size a file claims is not always
    // the size it reads (files of the system show 0).
    const QByteArray bytes = file.read(CatalogueFileLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        return Outcome::Failure(QStringLiteral("Не удалось прочитать файл \"%1\": ошибка ввода-вывода (%2).")
                                    .arg(ShownPath(path), file.errorString()));
    }
    if (bytes.size() > CatalogueFileLimit) {
        return Outcome::Failure(
            QStringLiteral("Не удалось прочитать файл \"%1\": файл больше %2 МБ, это не список ингредиентов.")
                .arg(ShownPath(path))
                .arg(CatalogueFileLimit / (1024 * 1024)));
    }
    lines = CatalogueFileLines(bytes);
    return Outcome::Success();
}

// One field on one line: a line break inside it would shift every later
// line. CR LF, LF and a lone CR each become one space.
QString OneLine(const QString &field)
{
    QString line = field;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QByteArray EncodeCatalogueText(const QString &text)
{
    // A character the code page lacks comes back as '?', and the text
    // differs.
    const QByteArray bytes = EncodeCp1251(text);
    if (DecodeCatalogueText(bytes) == text)
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The interrupted catalogue saves of the files in `dir`.
bool WritesCatalogueIn(const SaveJournal::Entry &entry, const QDir &dir)
{
    return WasWriting(entry, dir.filePath(IngredientsFileName)) || WasWriting(entry, dir.filePath(PricesFileName));
}

} // namespace

QStringList CatalogueFileLines(const QByteArray &bytes)
{
    QString text = DecodeCatalogueText(bytes);
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray CatalogueFileBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += OneLine(line) + QStringLiteral("\r\n");
    return EncodeCatalogueText(text);
}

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

QString CatalogueJournalFolder()
{
    return SaveJournal::DefaultFolder() + QStringLiteral("/catalogue");
}

Outcome LoadCatalogue(Catalogue &catalogue, const QString &dataDir, QStringList *notices,
                      const QString &journalFolder)
{
    catalogue.Entries.clear();
    const QDir dir(dataDir);
    // A save cut short is put right before either file is read: both files
    // get the contents that were being saved, or, when the journal cannot
    // vouch for them, both stay as they are and the copies are kept.
    SaveJournal journal(journalFolder);
    const QStringList settled =
        SettleInterruptedSaves(journal, [&](const SaveJournal::Entry &entry) { return WritesCatalogueIn(entry, dir); });
    if (notices)
        *notices += settled;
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

Outcome SaveCatalogue(const Catalogue &catalogue, const QString &dataDir, const QString &journalFolder)
{
    const QDir dir(dataDir);
    const QString names = dir.filePath(IngredientsFileName);
    const QString prices = dir.filePath(PricesFileName);
    // Saving over a device, a pipe or a socket would put a file in its
    // place; neither file is written then.
    for (const QString &path : {names, prices}) {
        QString why;
        if (IsSpecialFile(path))
            why = SpecialFileReason();
        else if (QFileInfo(path).isDir())
            why = QStringLiteral("на месте файла находится папка");
        else if (!QFileInfo(path).absoluteDir().exists())
            why = QStringLiteral("папка не найдена");
        if (!why.isEmpty())
            return Outcome::Failure(QStringLiteral("Не удалось записать файл \"%1\": %2.").arg(ShownPath(path), why));
    }

    // The price of each entry's first namesake, as PriceOf gives it, found
    // through one pass over the case-folded names.
    QHash<QString, QString> firstPrice;
    QStringList priceLines;
    priceLines.reserve(catalogue.Entries.size());
    for (const CatalogueEntry &entry : catalogue.Entries) {
        const QString key = entry.Name.toCaseFolded();
        auto it = firstPrice.constFind(key);
        if (it == firstPrice.constEnd())
            it = firstPrice.insert(key, entry.Price);
        priceLines.append(*it);
    }
    const QByteArray nameBytes = CatalogueFileBytes(catalogue.Names());
    const QByteArray priceBytes = CatalogueFileBytes(priceLines);
    auto bytes = [](const QByteArray &content) {
        return [content](QIODevice &out) { return SafeFileWriter::WriteAll(out, content.constData(), content.size()); };
    };

    // The two files are one record: both are written through the journal,
    // so that a failure or a kill leaves the old pair or the new one.
    SaveJournal journal(journalFolder);
    QString reason;
    if (!journal.WriteTogether({{names, bytes(nameBytes)}, {prices, bytes(priceBytes)}}, &reason))
        return Outcome::Failure(QStringLiteral("Не удалось сохранить каталог ингредиентов: %1.").arg(reason));
    return Outcome::Success();
}
