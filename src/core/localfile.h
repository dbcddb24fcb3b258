#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace brelo::core {

// Whole-file writes are atomic (temporary file, flush, rename): a power cut leaves the old file or
// the new one, never half of one. `privateFile` makes it readable by its owner only.
// Returns false and sets *error on failure.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, bool privateFile = false,
                         QString *error = nullptr);

// The whole file, or nullopt when it does not exist or cannot be read (*error says why, empty when
// the file is simply missing).
std::optional<QByteArray> readWholeFile(const QString &path, QString *error = nullptr);

// Keeps an unreadable file aside as "<path>.bad" (one copy, the newest) before defaults replace it.
bool keepBadFile(const QString &path);

// A save cut short (the process killed between writing and renaming) leaves its temporary file
// beside the real one: "<name>.XXXXXX", six letters or digits, as QSaveFile names it. Removes such
// plain files of `fileNames` from `folder` (nothing else: no other name, no folder, no link) and
// returns the names removed. Run at start, before anything saves.
QStringList removeUnfinishedSaves(const QString &folder, const QStringList &fileNames);

} // namespace brelo::core
