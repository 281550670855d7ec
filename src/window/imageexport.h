#pragma once

#include "dialogs/exportdialog.h"
#include "model/outcome.h"

#include <QImage>
#include <QRectF>

#include <functional>

class AppState;
class MapScene;
class MapWidget;
class Prompts;
class QWidget;

// "Файл → Экспорт изображения…": asks what to write and where, then writes
// the picture of the map with the renderer the map area uses, showing its
// progress; errors go to the player through Prompts.
class ImageExport
{
public:
    ImageExport(AppState &state, MapScene &scene, MapWidget &view, QWidget *legend, Prompts &prompts)
        : mState(state), mScene(scene), mView(view), mLegend(legend), mPrompts(prompts)
    {
    }

    // The dialog, the file name and the export, with `parent` over them.
    void Run(QWidget *parent);

    // Writes the picture `choice` describes to `path`; `progress` as
    // MapExport's.
    Outcome Write(const ExportDialog::Choice &choice, const QString &path,
                  const std::function<bool(double)> &progress = {});

private:
    AppState &mState;
    MapScene &mScene;
    MapWidget &mView;
    QWidget *mLegend;
    Prompts &mPrompts;
    ExportDialog::Choice mLast;
};
