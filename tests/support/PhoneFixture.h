// A program directory of its own for a main-window test: an empty data file, opened, and on
// request a stand-in help viewer that writes down its arguments.
#pragma once

#include "look/MessageBox.h"
#include "store/ProgramDir.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

class PhoneFixture {
public:
    /// Makes the directory the program directory and opens its data file. The store's
    /// messages go to the message-box function, as in the program.
    bool Open()
    {
        SetNoticeSink([](const QString& text) { MsgBox(text); });
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        QFile data(File(QStringLiteral("Kro_Phon.dta")));
        if (!data.open(QIODevice::WriteOnly))
            return false;
        data.close();
        SetProgramDir(m_dir->path());
        return OpenDataFile();
    }

    void Close()
    {
        CloseDataFile();
        SetProgramDir({});
        m_dir.reset();
    }

    QString File(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    /// A WinHelp that writes its arguments, one a line, to the file "args" once it is done.
    bool InstallFakeViewer() const
    {
        QFile script(File(QStringLiteral("WinHelp")));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                     "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
