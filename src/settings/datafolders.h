#pragma once

#include "model/outcome.h"

#include <QString>

// Where a run of the program reads and writes. Both folders end with a
// separator.
//
// Portable (a build folder, or a copy unpacked anywhere the player may
// write): the folder data/ beside the executable holds everything.
// Installed (data/ beside the executable is missing or not writable): the
// shipped pictures, cursors and catalogue are read from the install's share
// folder (or from a data/ that is there but read-only), and what the player writes lives in the player's data folder
// (QStandardPaths::AppDataLocation): the catalogue, the archive folder
// maps/ and, by default, the autosaves.
struct DataFolders
{
    QString Shipped;        // pictures, cursors, the catalogue as shipped
    QString Player;         // the catalogue in use, maps/, default autosaves
    bool Installed = false;
};

// Everything in `dataDir` (which ends with a separator).
DataFolders PortableFolders(const QString &dataDir);

// The one decision between the two ways to run, for an executable in
// `appDir`. `shareFromBin` is the install's share folder relative to the
// executable's folder (empty: the one this build installs to).
DataFolders ChooseDataFolders(const QString &appDir, const QString &shareFromBin = QString());

// Makes an installed run's player folder ready: the folder and its archive
// folder are created, and each catalogue file not there yet is copied from
// the shipped one. Files already there are never touched. A portable run
// needs nothing. The error names the folder or file that failed.
Outcome PreparePlayerFolder(const DataFolders &folders);
