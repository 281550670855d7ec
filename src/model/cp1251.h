#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Windows-1251, the code page of map files and catalogue files, both ways,
// from the program's own tables: nothing to start, nothing made at run time
// for reading. Every byte reads as one character and is written back as it
// was; 0x98, the one byte the code page leaves out, reads as U+0098.

// The character each byte stands for.
extern const std::array<char16_t, 256> Cp1251Chars;

// Each UTF-16 unit's byte; '?' for the units the code page lacks. Made the
// first time it is asked for.
const std::array<uchar, 65536> &Cp1251Bytes();

QString DecodeCp1251(QByteArrayView bytes);

// One byte a character: a character the code page lacks, a surrogate pair
// among them, is written as one '?'.
QByteArray EncodeCp1251(QStringView text);
// The same into out[0..limit): the bytes of the first `limit` characters at
// most; returns how many were written.
int EncodeCp1251(QStringView text, char *out, int limit);
