/*
 * Writes the current map to a PNG or SVG file, with or without the legend under it. Run leads the
 * player through the choice, the file name and a progress window, then hands over to Write, which
 * asks nothing and reports by its Outcome. Both check for a map themselves, so Write can also be
 * called on its own.
 */
#include "imageexport.h"

#include "legendpanel.h"
#include "mapscene.h"
#include "mapwidget.h"
#include "model/appstate.h"
#include "model/prompts.h"
#include "render/mapdrawing.h"

#include <QApplication>
#include <QPalette>
#include <QProgressDialog>

void ImageExport::Run(QWidget *parent)
{
    if (!mState.CurrentMap) {
        mPrompts.Information(QStringLiteral("Нет карты, которую можно записать в рисунок."));
        return;
    }
    ExportDialog dialog(parent);
    dialog.SetChoice(mLast);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept before the file name is asked for, so giving up there still leaves the choice for the
    // next dialog.
    mLast = dialog.Chosen();
    const bool svg = mLast.format == MapExport::Svg;
    const QString path = mPrompts.SaveFileName(
        svg ? QStringLiteral("Рисунок SVG (*.svg)") : QStringLiteral("Рисунок PNG (*.png)"),
        svg ? QStringLiteral("svg") : QStringLiteral("png"));
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Запись рисунка карты…"), QStringLiteral("Отмена"), 0, 1000, parent);
    progress.setWindowTitle(QStringLiteral("Экспорт изображения"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // `done` is a fraction: 0.25 sets the bar to 250 of 1000. Events are handled here so that a
    // click on "Отмена" is noticed while Write holds the thread; the callback then answers false.
    const Outcome written = Write(mLast, path, [&progress](double done) {
        progress.setValue(int(done * 1000));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    if (!written.ok())
        mPrompts.Information(written.Error);
}

Outcome ImageExport::Write(const ExportDialog::Choice &choice, const QString &path,
                           const std::function<bool(double)> &progress)
{
    if (!mState.CurrentMap)
        return Outcome::Failure(QStringLiteral("Нет карты, которую можно записать в рисунок."));
    // Only the first error is kept. It is looked at after ReadPictures and before request.Write,
    // so it ends the export with no file begun.
    QString pictureError;
    MapPictures pictures(mScene.DataDir(), [&](const QString &e) {
        if (pictureError.isEmpty())
            pictureError = e;
    });
    MapDrawing drawing(*mState.CurrentMap, pictures, mScene.WindowFont(),
                       QApplication::palette().color(QPalette::WindowText));
    drawing.ReadPictures();
    if (!pictureError.isEmpty())
        return Outcome::Failure(pictureError);
    MapExport request;
    request.area = choice.visibleOnly ? mView.VisibleClientRect() : MapExport::WholeMap(drawing);
    // 150 percent becomes a scale of 1.5.
    request.scale = choice.scalePercent / 100.0;
    request.background = mView.backgroundBrush().color(); // as the map area
    if (choice.legend && mLegend) {
        // The legend at its opening width whatever the window's: its
        // pictures and names fit there, and the picture is then no wider
        // than the map needs.
        LegendPanel legend;
        // The new panel has no parent to inherit from, so the font and palette are copied before
        // grab draws it.
        legend.setFont(mLegend->font());
        legend.setPalette(mLegend->palette());
        legend.resize(MapScene::ClientWidth, mLegend->height());
        request.legend = legend.grab().toImage();
    }
    request.progress = progress;
    return request.Write(drawing, path, choice.format);
}
