// The starting files of a new, empty phone book.
#pragma once

#include <QString>

/// Writes an empty data file and the three side files into dir: the letter headings "A" to
/// "Z" and "?" in side files 0 and 2, "Reindex" last in side file 0, and a few everyday
/// classes in side file 1. Writes nothing and returns false with *error filled when dir is
/// missing or not writable, or when any of the four files exists already.
bool MakeNewPhoneBook(const QString& dir, QString* error);
