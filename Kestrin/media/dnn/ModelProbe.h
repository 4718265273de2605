#pragma once

#include "Kestrin/media/SuperResolutionBackend.h"

#include <QByteArray>
#include <QString>

namespace kestrin::ModelProbe {

// A model file can bring the importer down in ways no check in front of it foresees (a division
// by zero, a bad read). So a model is first imported and run once on a small image in a
// short-lived child process, the probe program, under a time and a memory limit; only a model
// the child came through is imported in-process.

constexpr int kTimeLimitSeconds = 5;
// Address space for the child beyond the model's own bytes, which it holds a few times over.
constexpr qint64 kMemoryLimitBytes = qint64(2) << 30;
// The side of the trial image on a side the model leaves free.
constexpr int kTrialSide = 8;

// The probe program installed beside the running one, in the folder it started from; empty when
// that folder is unknown, and then no model is tried.
QString defaultProgram();

// Runs `program` (an absolute path) on the bytes: `loaded` or `outsideContract` as the import in
// the child found, else `failed` with one sentence saying what happened (the importer's error, a
// signal, the time limit, a probe that could not start or was not found). The child dies with
// the calling thread.
SuperResolutionBackend::LoadResult tryModel(const QString &program, const QByteArray &modelBytes,
    int timeLimitMs = kTimeLimitSeconds * 1000);

// The probe program's work: the model's bytes on standard input, the outcome on standard output.
int childMain();

} // namespace kestrin::ModelProbe
