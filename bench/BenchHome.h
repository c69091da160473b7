#pragma once
// A temporary XDG_CONFIG_HOME and HOME for a benchmark, so that its settings and store files are
// its own.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class BenchHome {
public:
    BenchHome();
    ~BenchHome();
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    QString configHome() const;
    QString home() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfigHome;
    QByteArray m_oldHome;
};
