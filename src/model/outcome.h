#pragma once

#include <QString>

// The result of an operation that touches files: success, or a Russian error
// text that names the file and the failure, ready to be shown to the player.
struct Outcome
{
    QString Error;

    bool ok() const { return Error.isEmpty(); }
    static Outcome Success() { return {}; }
    static Outcome Failure(const QString &error) { return {error}; }
};
