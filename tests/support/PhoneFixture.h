// The main window in a program directory of its own, for a window test: the directory with an
// empty data file, opened; the window built, shown and waited for, and ended; and the
// program-wide state that a window and the store leave behind put back before and after each
// test, so that no test starts from what the one before it left.
#pragma once

#include "calls/CallLog.h"
#include "look/MessageBox.h"
#include "look/PrintDialog.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "store/ProgramDir.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>

class PhoneFixture {
public:
    /// How far Show waits: until the window system shows the window, or also until it is the
    /// active window, as the focus, a window's shortcuts and the keys need.
    enum class Until { Exposed, Active };

    PhoneFixture() = default;
    ~PhoneFixture() { Close(); }
    PhoneFixture(const PhoneFixture&) = delete;
    PhoneFixture& operator=(const PhoneFixture&) = delete;

    /// Puts back the program-wide state, turns on the message-box and print-dialog seams (no
    /// answer queued, nothing shown), makes a new temporary directory the program directory,
    /// or the folder of that name in it (which it makes), and opens its new, empty data file.
    /// The store's messages go to the message-box function, as in the program. Returns false
    /// when the directory, the file or the opening fails.
    bool Open(const QString& folder = {})
    {
        Close();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        const QString dir = folder.isEmpty() ? m_dir->path() : m_dir->filePath(folder);
        return QDir().mkpath(dir) && OpenAt(dir);
    }

    /// Open in dir, a directory the caller keeps (a file system of its own): only its data
    /// file is made here.
    bool OpenIn(const QString& dir)
    {
        Close();
        return OpenAt(dir);
    }

    /// Ends the window, closes the data file, turns the seams off, forgets the program
    /// directory (removing the temporary one) and puts back the program-wide state. Does
    /// nothing harmful when nothing is open.
    void Close()
    {
        End();
        CloseDataFile();
        SetProgramDir({});
        SetNoticeSink({});
        PrintDialogSeam::End();
        MsgBoxSeam::End();
        ResetProgramState();
        m_path.clear();
        m_dir.reset();
    }

    /// Builds the main window, in place of the one built before (which is ended first): its
    /// Form_Load reads the lists of the program directory. The window is not shown.
    Phone& Build()
    {
        End();
        m_phone = std::make_unique<Phone>();
        return *m_phone;
    }

    /// Shows the window, built first when there is none, and waits until the window system
    /// shows it, and with Until::Active also until it is the active window. Returns false
    /// when it was not shown (or made active) in time.
    bool Show(Until until = Until::Exposed)
    {
        if (m_phone == nullptr)
            Build();
        m_phone->show();
        if (until == Until::Exposed)
            return QTest::qWaitForWindowExposed(m_phone.get());
        m_phone->activateWindow();
        return QTest::qWaitForWindowActive(m_phone.get());
    }

    /// Ends the window: it is destroyed without being closed, so its Form_Unload does not run
    /// and nothing is written back. A test that checks what closing does closes it itself.
    void End() { m_phone.reset(); }

    /// The window, or null before Build and after End. Tests keep a reference to it, so that
    /// each Build is seen at once.
    const std::unique_ptr<Phone>& Window() const { return m_phone; }

    /// The path of a file in the program directory.
    QString File(const QString& name) const { return QDir(m_path).filePath(name); }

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
    bool OpenAt(const QString& dir)
    {
        MsgBoxSeam::Begin();
        PrintDialogSeam::Begin();
        SetNoticeSink([](const QString& text) { MsgBox(text); });
        m_path = dir;
        QFile data(File(QStringLiteral("Kro_Phon.dta")));
        if (!data.open(QIODevice::WriteOnly))
            return false;
        data.close();
        SetProgramDir(m_path);
        return OpenDataFile();
    }

    // What the program keeps for all windows: the displayed entry's save operation, the
    // record manager's variables (its position block after the data file is closed), and the
    // call log's note of a recovery that no window took. The record manager stays started.
    static void ResetProgramState()
    {
        SaveOp = 0;
        Status = 0;
        std::fill(std::begin(PosBlock), std::end(PosBlock), '\0');
        KeyBuffer.clear();
        KeyNumber = 0;
        DataFileName.clear();
        RecordBuffer = ContactRecord();
        TakeLogRecoveryNote();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<Phone> m_phone;
};
