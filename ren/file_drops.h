#pragma once
// Files dragged from a file manager. Dropped onto the job list they join it
// as files named on the command line do (ren/open_files.h); dropped onto the
// picker, a folder opens there, and a file opens its folder, selected. Only "text/uri-list" drags of local files are
// taken, always as a copy, so the file manager never removes what it dragged.
// While a rename run has the picker's controls locked, both refuse the drop.

// Makes the job list and the picker window take drops; once the forms exist.
void AcceptFileDrops();
