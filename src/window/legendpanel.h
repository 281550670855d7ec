#pragma once

#include <QFrame>

// The legend under the map: the fountains' pictures with their names and
// effects as hints, and the exit. Its box stretches with the panel.
class LegendPanel : public QFrame
{
    Q_OBJECT
public:
    explicit LegendPanel(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *mBox = nullptr;
};
