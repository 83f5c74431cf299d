// The three name lists: loaded from their side files, kept up to date entry by entry,
// rebuilt from the data file, written back at exit when they changed.
#pragma once

#include "store/NameListModel.h"
#include "store/Store.h"

#include <QString>

#include <array>

class NameLists {
public:
    /// The NAMES, Class and Company lists.
    std::array<NameListModel, 3> Out;
    /// Set when a list changed; the side files are written back only then.
    bool ListsChanged = false;
    /// The lines of the Class list's side file that were not marked as entries: the
    /// categories the class box offers.
    Lines ClassHeadings;

    /// The side file of list k in the program directory: "Kro_Phon." and the digit.
    static QString SideFilePath(int k);

    /// Fills the lists and ClassHeadings from the side files; a missing file leaves its
    /// list empty. A file that exists but cannot be read whole gives its list the lines read
    /// whole before the error, with the required lines it lacks (RequiredLines) appended, and
    /// that list is not written back until a re-index has filed every entry again, so the file
    /// keeps what it holds. Returns false then, with each such file and the reason in *error.
    /// Also reads from the open data file whether the lists are in step with it (BehindDataFile),
    /// which SaveLists needs to know.
    bool LoadLists(QString* error = nullptr);

    /// Starts reading the side files of the program directory in threads of their own, so that
    /// the next LoadLists for the same files finds them read (and waits for what is not yet);
    /// the program builds its window meanwhile. A LoadLists for other files reads its own.
    static void Prefetch();

    /// Whether the side files missed changes of the open data file's entries: the data file
    /// recorded another count of its changes when the lists were last written (SaveLists,
    /// ListsMark) than it holds now, or none (a book from before the count), or a side file is
    /// missing from a book whose entries have changed. The program then ended without writing
    /// the lists (a crash, a kill, a full disk), or another program changed the entries, and
    /// what changed since is not on the lists. False when the data file cannot tell (not open,
    /// or its read fails). Reads the data file and looks for the side files.
    bool BehindDataFile() const;

    /// Writes the side files when ListsChanged is set, each replaced whole or not at all;
    /// a list whose file could not be read at start is left out (see LoadLists). Returns false
    /// with *error naming every file that could not be written; those files keep their old
    /// content. Then, when every list is on file and the lists have followed the data file
    /// since they were loaded in step with it or rebuilt, records in the data file that they
    /// were written at its present count of changes (MarkListsWritten; only when that is not
    /// recorded already, so that an exit with nothing changed writes nothing). Lists left
    /// unwritten, or a mark that cannot be recorded (a full disk), leave the lists behind the
    /// data file, and the next start rebuilds them; a failed mark alone is not an error of the
    /// lists.
    bool SaveLists(QString* error);

    /// Files the entry into the lists and sets ListsChanged.
    void AddToLists(const ContactRecord& record = RecordBuffer);

    /// Files the entries into the lists as AddToLists files them one by one, in that order, in
    /// one pass over each list (ListBuilder), so that thousands take no longer than a re-index.
    /// Sets ListsChanged.
    void AddAllToLists(const std::vector<ContactRecord>& records);
    /// The same for records held elsewhere: an import files 100,000 entries without a copy of
    /// their 200 MB of records.
    void AddAllToLists(const std::vector<const ContactRecord*>& records);

    /// Files heading (a category's Windows-1252 bytes) in the Class list as a new category is
    /// filed: before the first heading that is not less in plain character-code order, after
    /// the entry lines of the one before it. Sets ListsChanged; returns the row.
    int AddClassHeading(const QByteArray& heading);

    /// The row of the entry's own line in list k (as RemoveFromLists finds it), or -1.
    int OwnRow(int k, const ContactRecord& record) const;

    /// Takes the entry's own line out of each list: the first entry line that is the line the
    /// entry gets there, leading blanks aside (side files keep none). Lines of other entries
    /// whose names merely begin or end with the same characters stay. Returns whether any
    /// line was removed; ListsChanged is left to the caller.
    bool RemoveFromLists(const ContactRecord& record);

    /// How a re-index went: the entries filed and the status that ended the walk.
    struct Rebuilt {
        qsizetype filed = 0;
        short status = 0;
        /// The name text of the last entry read, when the walk stopped early.
        QByteArray lastName;
        /// The headings given to classes that had none (NewClasses::Headed), in byte order.
        Lines addedHeadings;
        bool Complete() const;
        /// For a walk that stopped early: how far it got, and that the lists were kept.
        QString StoppedText() const;
    };

    /// What a re-index does with a class that has entries but no heading in the Class list.
    enum class NewClasses {
        /// Its entries stay off the Class list, as "Reindex" in the NAMES list leaves them: the
        /// user's categories are the headings the list has.
        Unlisted,
        /// It gets its heading (AddClassHeading) and its entries under it, as an import files a
        /// class it brings: for lists that missed changes (BehindDataFile), so that they come
        /// out as the import that could not write them would have written them.
        Headed,
    };

    /// Removes every entry line (line 0 and the headings stay) and files every record of
    /// the data file again, in key order (read as the file stores them, each with its place in
    /// key order); the record buffer is left as it was. Leaves no record of the data file
    /// current. With NewClasses::Headed, classes without a heading get one first, at the cost
    /// of a second reading when there are any. When the reading ends with anything but the end
    /// of the file (a damaged data file), the lists keep the lines they had and ListsChanged is
    /// left as it was: lists that stop part-way must not replace the side files.
    Rebuilt RebuildLists(NewClasses newClasses = NewClasses::Unlisted);

private:
    /// The lists whose side file could not be read whole at start.
    std::array<bool, 3> m_unreadable{};
    /// The lists were in step with the data file when loaded (not BehindDataFile), or have been
    /// rebuilt from it since; from then on the program files every change it makes in them, so
    /// that they are in step when they are saved.
    bool m_inStep = false;
};
