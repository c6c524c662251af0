<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The window's texts in Japanese: the folder dialog and the times tip keep the words the program has always had. -->
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Texts</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>---</source>
        <extracomment>A button's caption while its work runs.</extracomment>
        <translation>---</translation>
    </message>
    <message>
        <source>Not yet</source>
        <translation>未検索</translation>
    </message>
    <message>
        <source>No Folder</source>
        <translation>フォルダーなし</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>%1 / %2 Folders</source>
        <extracomment>The status line: %1 found, %2 looked at; or %1 selected, %2 in the list.</extracomment>
        <translation>%1 / %2 フォルダー</translation>
    </message>
    <message>
        <source>Quarnevix version %1

Finds the empty folders under a folder and deletes them,
into the %2 or for good.</source>
        <extracomment>The About box: %1 is the version, %2 the name of the trash.</extracomment>
        <translation>Quarnevix バージョン %1

フォルダーの下にある空のフォルダーを見つけて、
%2に移すか、完全に削除します。</translation>
    </message>
    <message>
        <source>trash</source>
        <extracomment>What the About box calls the place deleted folders go to.</extracomment>
        <translation>ゴミ箱</translation>
    </message>
    <message>
        <source>検索フォルダー</source>
        <extracomment>The title of the dialog that chooses the folder to search.</extracomment>
        <translation>検索フォルダー</translation>
    </message>
    <message>
        <source>%1 Moved</source>
        <extracomment>The status line after a deletion: %1 lines left because their folders moved.</extracomment>
        <translation>%1 件 移動済み</translation>
    </message>
    <message>
        <source>%1 Folders</source>
        <extracomment>The times tip of a line that stands for more than one folder: %1 of them.</extracomment>
        <translation>%1 フォルダー</translation>
    </message>
    <message>
        <source>Junk Files</source>
        <extracomment>The title of the junk list's dialog.</extracomment>
        <translation>不要ファイル</translation>
    </message>
    <message>
        <source>With Ignore junk files, a folder that holds nothing but files of these names counts as empty. One name a line; a name ending in * stands for every name that begins so. Letter case does not matter.</source>
        <extracomment>What the junk list's dialog says above the names.</extracomment>
        <translation>「不要ファイルを無視」のとき、これらの名前のファイルしかないフォルダーは空と見なします。1行に1つの名前。* で終わる名前は、その前までで始まるすべての名前を表します。大文字と小文字は区別しません。</translation>
    </message>
    <message>
        <source>One Stage</source>
        <translation>1階層</translation>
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
        <translation>作成</translation>
    </message>
    <message>
        <source>更新</source>
        <extracomment>The times tip: when the folder was last modified.</extracomment>
        <translation>更新</translation>
    </message>
    <message>
        <source>参照</source>
        <extracomment>The times tip: when the folder was last accessed.</extracomment>
        <translation>参照</translation>
    </message>
    <message>
        <source>不明</source>
        <extracomment>The times tip: a time that could not be read.</extracomment>
        <translation>不明</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Set'g</source>
        <translation>設定(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>F&amp;older</source>
        <translation>フォルダー(&amp;O)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>SelRe&amp;v</source>
        <translation>選択を反転(&amp;V)</translation>
    </message>
    <message>
        <source>Sel&amp;All</source>
        <translation>すべて選択(&amp;A)</translation>
    </message>
    <message>
        <source>SelCl&amp;r</source>
        <translation>選択を解除(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>Top &amp;Most</source>
        <translation>最前面に表示(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Recycle</source>
        <translation>ゴミ箱へ削除(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Tip Time</source>
        <translation>日時を表示(&amp;T)</translation>
    </message>
    <message>
        <source>Ignore &amp;junk files</source>
        <translation>不要ファイルを無視(&amp;J)</translation>
    </message>
    <message>
        <source>&amp;Nested folders</source>
        <translation>入れ子のフォルダー(&amp;N)</translation>
    </message>
    <message>
        <source>Junk &amp;Files...</source>
        <translation>不要ファイル(&amp;F)...</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>ヘルプ(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open Self</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <source>Open &amp;Folder</source>
        <translation>場所を開く(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Copy Line</source>
        <translation>行をコピー(&amp;C)</translation>
    </message>
    <message>
        <source>Cancel (&amp;X)</source>
        <translation>キャンセル(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Dele Folder</source>
        <translation>フォルダーを削除(&amp;D)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Deletes the selected folders (Del)</source>
        <extracomment>The Delete button's tip; Del is the key that does the same in the list.</extracomment>
        <translation>選択したフォルダーを削除します (Del)</translation>
    </message>
    <message>
        <source>Nothing opens it</source>
        <extracomment>The status line, when nothing on the desktop could open a folder.</extracomment>
        <translation>開くアプリがありません</translation>
    </message>
    <message>
        <source>Line %1 is not a file's name.</source>
        <extracomment>Under the junk list's names: line %1 can't stand in the list (it holds a / or a \, or is * alone), and OK waits for it.</extracomment>
        <translation>%1 行目はファイルの名前ではありません。</translation>
    </message>
    <message>
        <source>At most %1 names.</source>
        <extracomment>Under the junk list's names: the list holds at most %1 names, and OK waits for fewer.</extracomment>
        <translation>名前は %1 個までです。</translation>
    </message>
</context>
</TS>
