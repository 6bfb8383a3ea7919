#pragma once

// Starting the matplotlib reference programs of this folder from a benchmark:
// finding a python3 that can run them, and reading the JSON they print.
//
// The interpreter is the first python3 on the PATH that imports the modules a
// reference needs; a python3 found earlier on the PATH without them (a
// virtual environment, a version manager's shim) is passed over, and the
// note says so. VELLORA_PYTHON names an interpreter to use instead.
// VELLORA_REFERENCE_DIR overrides the folder of the scripts, which is
// otherwise this folder of the source tree (VELLORA_BENCH_DIR, set by CMake).

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

#ifndef VELLORA_BENCH_DIR
#define VELLORA_BENCH_DIR ""
#endif

namespace reference {

/// The folder holding the reference scripts.
inline QString scriptDir()
{
    const QByteArray fromEnv = qgetenv("VELLORA_REFERENCE_DIR");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QStringLiteral(VELLORA_BENCH_DIR);
}

/// Whether `python` imports every module of `modules` (comma-separated).
inline bool imports(const QString &python, const QString &modules)
{
    QProcess probe;
    probe.start(python, { QStringLiteral("-c"), QStringLiteral("import ") + modules });
    if (!probe.waitForFinished(60 * 1000)) {
        probe.kill();
        probe.waitForFinished(2000);
        return false;
    }
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

struct Interpreter
{
    QString path; // empty when none was found
    std::string note; // what was found or why none was
};

/// The python3 that runs the references: VELLORA_PYTHON, or the first
/// python3 on the PATH that imports `modules`.
inline Interpreter findPython(const QString &modules)
{
    Interpreter found;
    const QByteArray fromEnv = qgetenv("VELLORA_PYTHON");
    if (!fromEnv.isEmpty()) {
        found.path = QString::fromLocal8Bit(fromEnv);
        if (!imports(found.path, modules)) {
            found.note
                = "VELLORA_PYTHON=" + found.path.toStdString() + " cannot import " + modules.toStdString();
            found.path.clear();
        } else {
            found.note = found.path.toStdString() + " (VELLORA_PYTHON)";
        }
        return found;
    }
    const QString first = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (first.isEmpty()) {
        found.note = "no python3 on the PATH";
        return found;
    }
    QStringList passedOver;
    QStringList seen;
    const QStringList dirs
        = QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        const QString candidate = QStandardPaths::findExecutable(QStringLiteral("python3"), { dir });
        if (candidate.isEmpty() || seen.contains(candidate))
            continue;
        seen << candidate;
        if (imports(candidate, modules)) {
            found.path = candidate;
            found.note = candidate.toStdString();
            if (!passedOver.isEmpty())
                found.note += " (passed over, without " + modules.toStdString() + ": "
                    + passedOver.join(QStringLiteral(", ")).toStdString() + ")";
            return found;
        }
        passedOver << candidate;
    }
    found.note = "no python3 on the PATH imports " + modules.toStdString() + " (tried "
        + passedOver.join(QStringLiteral(", ")).toStdString() + ")";
    return found;
}

struct Result
{
    bool ok = false;
    QJsonObject json;
    std::string note;
};

/// Runs `script` of scriptDir() with `arguments` and parses the JSON object
/// it prints; ok only when it exits with 0 and prints one.
inline Result run(const Interpreter &python, const QString &script, const QStringList &arguments)
{
    Result result;
    if (python.path.isEmpty()) {
        result.note = python.note;
        return result;
    }
    const QString path = QDir(scriptDir()).filePath(script);
    if (!QFileInfo::exists(path)) {
        result.note = "missing " + path.toStdString();
        return result;
    }
    QProcess process;
    process.start(python.path, QStringList { path } + arguments);
    if (!process.waitForFinished(15 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        result.note = "failed: " + err.right(200).toStdString();
        process.kill();
        process.waitForFinished(2000);
        return result;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(process.readAllStandardOutput());
    if (!doc.isObject()) {
        result.note = "no JSON result";
        return result;
    }
    result.ok = true;
    result.json = doc.object();
    return result;
}

/// json[key][field] as a number, 0 when absent.
inline double number(const QJsonObject &json, const char *key, const char *field)
{
    return json.value(QLatin1String(key)).toObject().value(QLatin1String(field)).toDouble();
}

} // namespace reference
