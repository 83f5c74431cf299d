// The record-manager operation that the next save of the displayed entry will use.
#pragma once

// 0 at start, 2 (Insert) while the boxes hold a new entry, 3 (Update) while they show an entry
// read from the data file and the record buffer holds that entry as read.
inline short SaveOp = 0;
