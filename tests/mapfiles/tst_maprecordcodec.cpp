// A map record byte by byte: every field read from where it lies, padding
// ignored, texts clamped, cut and converted to the code page on the way out.
#include "mapfiletesting.h"

// Checks the record codec on single records in memory, without files or a map. Bytes laid down at
// fixed offsets go through DecodeMapRecord, and the resulting structure goes back through
// EncodeMapRecord to be compared with them. RecordTextChar is measured against Qt's converter and
// must also agree with what the encoder writes. The offsets are spelled out as numbers in places,
// so a change of layout has to be made here too.
class TestMapRecordCodec : public QObject
{
    Q_OBJECT

private slots:
    void decode_handBuiltRecord_readsEveryFieldAndIgnoresPadding()
    {
        const QByteArray bytes = RawRecord()
                                     .Int(0, -140).Int(4, 275).Byte(8, 1).Int(12, 3).Int(16, 5)
                                     .Int(20, 2).Byte(24, 1).Int(28, 4).Int(32, 0x81).Int(36, 42)
                                     .Text(40, Komnata).Text(294, Yozh + '\r' + "ab")
                                     .Int(548, -7).Text(552, "x\xFFy")
                                     .bytes;
        const TMapFileRecord r = DecodeMapRecord(bytes.constData());
        QCOMPARE(r.X, -140);
        QCOMPARE(r.Y, 275);
        QCOMPARE(r.Unexplored, true);
        QCOMPARE(r.Golems, 3);
        QCOMPARE(r.Fountain, 5);
        QCOMPARE(r.Treasure, 2);
        QCOMPARE(r.HasExit, true);
        QCOMPARE(r.Mark, 4);
        QCOMPARE(r.Corridors, 0x81);
        QCOMPARE(r.Id, 42);
        QCOMPARE(r.Number, QStringLiteral("Комната"));
        QCOMPARE(r.Ingredients, QStringLiteral("Ёж\rab"));
        QCOMPARE(r.IngredientsCost, -7);
        QCOMPARE(r.Comment, QStringLiteral("xяy"));

        // Written back, every meaningful byte matches; padding and text tails
        // are zero instead of the junk they held.
        QByteArray out(MapRecordSize, '\x55');
        EncodeMapRecord(r, out.data());
        QByteArray expected = bytes;
        // Each pair is a start and an end that is not included. Number has its length at 40 and
        // seven letters at 41 to 47, so its tail runs from 48 to 293. The last pair is the two
        // bytes that fill the record up to 808.
        const int paddingAndTails[][2] = {{9, 12}, {25, 28}, {41 + 7, 294},
                                          {295 + 5, 548}, {553 + 3, 806}, {806, 808}};
        for (const auto &range : paddingAndTails)
            for (int i = range[0]; i < range[1]; ++i)
                expected[i] = 0;
        QCOMPARE(out.toHex(), expected.toHex());
    }

    void decode_lengthByteAbove253_isClamped()
    {
        RawRecord raw;
        raw.Text(40, QByteArray(253, 'n'), 255).Text(294, QByteArray(253, 'i'), 254);
        // Text 40 ends at byte 293. Taken literally, a length of 255 would add this byte and the
        // first letter of the ingredients to Number, so a missing clamp changes the result.
        raw.Byte(40 + 254, 0xFE); // the ingredients length byte right after Number's last byte
        const TMapFileRecord r = DecodeMapRecord(raw.bytes.constData());
        QCOMPARE(r.Number, QString(253, QLatin1Char('n')));
        QCOMPARE(r.Ingredients, QString(253, QLatin1Char('i')));
    }

    // The program's own table of the code page against the platform's
    // converter, byte by byte both ways: every byte comes back as it was.
    void codePage_everyByteAsThePlatformConverterReadsIt()
    {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            QSKIP("this Qt has no Windows-1251 converter to compare with");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString platform = decoder.decode(QByteArrayView(&byte, 1));
            // Drops any state left by the previous byte, so each one is converted as if it stood
            // alone.
            decoder.resetState();
            // A result that is not exactly one character counts as the replacement character,
            // which the table must then hold for that byte.
            const char16_t expected = platform.size() == 1 ? platform.at(0).unicode() : char16_t(0xFFFD);
            QCOMPARE(int(RecordTextChar(uchar(b))), int(expected));

            TMapFileRecord r;
            r.Comment = QString(QChar(RecordTextChar(uchar(b))));
            QByteArray out(MapRecordSize, '\0');
            EncodeMapRecord(r, out.data());
            const uchar written = uchar(out[MapRecordOffset::Comment + 1]);
            // Going back to the same byte requires the table to give 256 different characters: if
            // two bytes shared one, the encoder could return only one of them.
            QCOMPARE(int(written), b);
        }
    }

    void encode_textsAreCutAndUnknownCharactersBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("cyrillic") << QStringLiteral("Ёж") << Yozh;
        QTest::newRow("253 kept whole") << QString(253, QLatin1Char('a')) << QByteArray(253, 'a');
        QTest::newRow("254 cut") << QString(254, QLatin1Char('b')) << QByteArray(253, 'b');
        // The length is a single byte and the field holds 253 characters, so the cut must come
        // before the length is stored. Ж is C6 in the code page.
        QTest::newRow("1000 cut") << QString(1000, QChar(0x0416)) << QByteArray(253, '\xC6');
        // The euro sign has a place in the code page, at 88, and is kept. The Chinese character
        // has none and becomes a question mark.
        QTest::newRow("outside code page") << QStringLiteral("a€中b") << QByteArray("a\x88?b");
        QTest::newRow("surrogate pair is one character")
            << (QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y"))
            << QByteArray("x?y");
    }
    void encode_textsAreCutAndUnknownCharactersBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        const int fields[] = {MapRecordOffset::Number, MapRecordOffset::Ingredients,
                              MapRecordOffset::Comment};
        // The same text goes through each of the three fields in turn while the other two stay
        // empty, so a limit or conversion applied to only one of them is caught.
        for (int offset : fields) {
            TMapFileRecord r;
            if (offset == MapRecordOffset::Number)
                r.Number = text;
            else if (offset == MapRecordOffset::Ingredients)
                r.Ingredients = text;
            else
                r.Comment = text;
            QByteArray out(MapRecordSize, '\0');
            EncodeMapRecord(r, out.data());
            // The length byte is read as unsigned, since 253 would be negative in a signed char.
            QCOMPARE(int(uchar(out[offset])), stored.size());
            QCOMPARE(out.mid(offset + 1, stored.size()), stored);
        }
    }
};

QTEST_GUILESS_MAIN(TestMapRecordCodec)
#include "tst_maprecordcodec.moc"
