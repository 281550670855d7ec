#pragma once

// Prompts for the window benchmarks: every question is answered Yes, no
// file or folder is chosen, and a message goes to stderr, where a run that
// went wrong shows why.

#include "model/prompts.h"

#include <cstdio>

class BenchPrompts : public Prompts
{
public:
    void Information(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool Question(const QString &) override { return true; }
    QString OpenFileName(const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &) override { return {}; }
    QString Folder(const QString &, const QString &) override { return {}; }
};
