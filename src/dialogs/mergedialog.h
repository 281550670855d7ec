#pragma once

#include "recognition/mapmerge.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QTableWidget;

// "Объединение с картой": every conflict of a merge, one row each (the
// room's place and number, what differs, my value and theirs) with a choice
// per row: keep mine, keep theirs, or for corridors keep both. Buttons set
// one choice for all rows. Choosing a row asks for the room to be framed on
// the map (roomChosen with the index of my room in the plan). "Объединить"
// accepts; the choices are then in Choices().
class MergeDialog : public QDialog
{
    Q_OBJECT
public:
    MergeDialog(const MapMergePlan &plan, const QString &theirName, QWidget *parent = nullptr);

    QVector<MergeKeep> Choices() const;
    // Sets the choice of every row (Both only where corridors differ; Mine elsewhere).
    void setAll(MergeKeep keep);

    // A field's name as the player reads it, and a value of it.
    static QString FieldTitle(const QString &field);
    static QString FieldValue(const QString &field, const TMapFileRecord &room);

signals:
    void roomChosen(int mineIndex);

protected:
    void showEvent(QShowEvent *event) override;

private:
    const MapMergePlan &mPlan;
    QTableWidget *mTable = nullptr;
};
