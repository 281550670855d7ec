/*
 * A Clock that stands still until a test assigns Time.
 */
#pragma once

#include "model/clock.h"

class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &now = {}) : Time(now) {}
    QDateTime Now() const override { return Time; }
    QDateTime Time;
};
