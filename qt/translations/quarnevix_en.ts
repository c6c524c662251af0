<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The window's texts in English, the default language: the program's own, with its Japanese folder dialog title and times tip words in English. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Texts</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>---</source>
        <extracomment>A button's caption while its work runs.</extracomment>
        <translation>---</translation>
    </message>
    <message>
        <source>Not yet</source>
        <translation>Not yet</translation>
    </message>
    <message>
        <source>No Folder</source>
        <translation>No Folder</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>%1 / %2 Folders</source>
        <extracomment>The status line: %1 found, %2 looked at; or %1 selected, %2 in the list.</extracomment>
        <translation>%1 / %2 Folders</translation>
    </message>
    <message>
        <source>Quarnevix version %1

Finds the empty folders under a folder and deletes them,
into the %2 or for good.</source>
        <extracomment>The About box: %1 is the version, %2 the name of the trash.</extracomment>
        <translation>Quarnevix version %1

Finds the empty folders under a folder and deletes them,
into the %2 or for good.</translation>
    </message>
    <message>
        <source>trash</source>
        <extracomment>What the About box calls the place deleted folders go to.</extracomment>
        <translation>trash</translation>
    </message>
    <message>
        <source>検索フォルダー</source>
        <extracomment>The title of the dialog that chooses the folder to search.</extracomment>
        <translation>Folder to search</translation>
    </message>
    <message>
        <source>%1 Moved</source>
        <extracomment>The status line after a deletion: %1 lines left because their folders moved.</extracomment>
        <translation>%1 Moved</translation>
    </message>
    <message>
        <source>%1 Folders</source>
        <extracomment>The times tip of a line that stands for more than one folder: %1 of them.</extracomment>
        <translation>%1 Folders</translation>
    </message>
    <message>
        <source>Junk Files</source>
        <extracomment>The title of the junk list's dialog.</extracomment>
        <translation>Junk Files</translation>
    </message>
    <message>
        <source>With Ignore junk files, a folder that holds nothing but files of these names counts as empty. One name a line; a name ending in * stands for every name that begins so. Letter case does not matter.</source>
        <extracomment>What the junk list's dialog says above the names.</extracomment>
        <translation>With Ignore junk files, a folder that holds nothing but files of these names counts as empty. One name a line; a name ending in * stands for every name that begins so. Letter case does not matter.</translation>
    </message>
    <message>
        <source>One Stage</source>
        <translation>One Stage</translation>
    </message>
    <message>
        <source>Dsktp.ini</source>
        <translation>Dsktp.ini</translation>
    </message>
</context>
<context>
    <name>TimesFormat</name>
    <message>
        <source>作成</source>
        <extracomment>The times tip: when the folder was created.</extracomment>
        <translation>Created</translation>
    </message>
    <message>
        <source>更新</source>
        <extracomment>The times tip: when the folder was last modified.</extracomment>
        <translation>Modified</translation>
    </message>
    <message>
        <source>参照</source>
        <extracomment>The times tip: when the folder was last accessed.</extracomment>
        <translation>Accessed</translation>
    </message>
    <message>
        <source>不明</source>
        <extracomment>The times tip: a time that could not be read.</extracomment>
        <translation>unknown</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Set'g</source>
        <translation>&amp;Set'g</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>F&amp;older</source>
        <translation>F&amp;older</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>SelRe&amp;v</source>
        <translation>SelRe&amp;v</translation>
    </message>
    <message>
        <source>Sel&amp;All</source>
        <translation>Sel&amp;All</translation>
    </message>
    <message>
        <source>SelCl&amp;r</source>
        <translation>SelCl&amp;r</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Top &amp;Most</source>
        <translation>Top &amp;Most</translation>
    </message>
    <message>
        <source>&amp;Recycle</source>
        <translation>&amp;Recycle</translation>
    </message>
    <message>
        <source>&amp;Tip Time</source>
        <translation>&amp;Tip Time</translation>
    </message>
    <message>
        <source>Ignore &amp;junk files</source>
        <translation>Ignore &amp;junk files</translation>
    </message>
    <message>
        <source>&amp;Nested folders</source>
        <translation>&amp;Nested folders</translation>
    </message>
    <message>
        <source>Junk &amp;Files...</source>
        <translation>Junk &amp;Files...</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>Hel&amp;p</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>&amp;Open Self</source>
        <translation>&amp;Open Self</translation>
    </message>
    <message>
        <source>Open &amp;Folder</source>
        <translation>Open &amp;Folder</translation>
    </message>
    <message>
        <source>&amp;Copy Line</source>
        <translation>&amp;Copy Line</translation>
    </message>
    <message>
        <source>Cancel (&amp;X)</source>
        <translation>Cancel (&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Dele Folder</source>
        <translation>&amp;Dele Folder</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Deletes the selected folders (Del)</source>
        <extracomment>The Delete button's tip; Del is the key that does the same in the list.</extracomment>
        <translation>Deletes the selected folders (Del)</translation>
    </message>
    <message>
        <source>Nothing opens it</source>
        <extracomment>The status line, when nothing on the desktop could open a folder.</extracomment>
        <translation>Nothing opens it</translation>
    </message>
    <message>
        <source>Line %1 is not a file's name.</source>
        <extracomment>Under the junk list's names: line %1 can't stand in the list (it holds a / or a \, or is * alone), and OK waits for it.</extracomment>
        <translation>Line %1 is not a file's name.</translation>
    </message>
    <message>
        <source>At most %1 names.</source>
        <extracomment>Under the junk list's names: the list holds at most %1 names, and OK waits for fewer.</extracomment>
        <translation>At most %1 names.</translation>
    </message>
</context>
</TS>
