#pragma once

#include <QString>

// A menu item's or a button's text as the player reads it: without the "&"
// that marks its Alt letter ("&&" stands for one "&").
inline QString WithoutAccelerator(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}
