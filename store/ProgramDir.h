// Where the program's files are: the phone book's directory, which holds every file of the
// phone book, and the executable's directory, which holds the program's own files; and
// file names, which are matched without regard to case.
#pragma once

#include <QString>

/// The phone book's directory, which holds its data file, side files, call log and scratch
/// file: the directory KRO_PHON_DIR names when it is set and not empty, else the directory
/// that holds the executable; SetProgramDir overrides both.
QString ProgramDir();

/// The directory that holds the executable and the program's own files (the help file and
/// the help viewer), unless SetProgramDir chose another one.
QString ExecutableDir();

/// Makes dir the phone book's directory and the executable's directory (tests, and the tool
/// that makes a new phone book); an empty dir goes back to what the environment says.
void SetProgramDir(const QString& dir);

/// Checks the phone book's directory that KRO_PHON_DIR names, before anything is opened in
/// it. Returns true when the variable is unset or empty (the executable's directory serves)
/// or names a directory; false, with a message for the user in *error, when it names
/// nothing or something that is not a directory. Touches nothing.
bool CheckPhoneBookDir(QString* error);

/// The path of a file in dir: the existing entry whose name equals name without regard to
/// case (the exact spelling preferred), or dir/name when there is none.
QString FileIn(const QString& dir, const QString& name);

/// FileIn for the phone book's directory.
QString ProgramFile(const QString& name);
