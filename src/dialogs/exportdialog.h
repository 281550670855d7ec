#pragma once

#include "render/mapexport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

// "Экспорт изображения": what to write. The whole map or the part the
// window shows, PNG or SVG, with or without the legend, at a scale.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        bool visibleOnly = false;
        MapExport::Format format = MapExport::Png;
        bool legend = false;
        int scalePercent = 100;
    };

    explicit ExportDialog(QWidget *parent = nullptr);

    Choice Chosen() const;
    void SetChoice(const Choice &choice);

private:
    QRadioButton *mWhole;
    QRadioButton *mVisible;
    QComboBox *mFormat;
    QCheckBox *mLegend;
    QSpinBox *mScale;
};
