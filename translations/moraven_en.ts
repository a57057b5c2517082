<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Accessibility</name>
    <message>
        <source>Выбраны все, %1</source>
        <translation>All selected, %1</translation>
    </message>
    <message>
        <source>папка выше открытой</source>
        <translation>folder above the open one</translation>
    </message>
    <message>
        <source>открытая папка</source>
        <translation>open folder</translation>
    </message>
    <message>
        <source>вложенная папка</source>
        <translation>folder inside</translation>
    </message>
    <message>
        <source>выбрано: %1</source>
        <translation>%1 selected</translation>
    </message>
    <message>
        <source>выбран</source>
        <translation>selected</translation>
    </message>
    <message>
        <source>не выбран</source>
        <translation>not selected</translation>
    </message>
</context>
<context>
    <name>Calculator</name>
    <message>
        <source>Кадр и расстояние: %1</source>
        <translation>Frame and distance: %1</translation>
    </message>
    <message>
        <source>В поле %1 не целое число без знака: «%2».</source>
        <translation>%1 is not a whole number without a sign: “%2”.</translation>
    </message>
    <message>
        <source>В поле %1 больше %2.</source>
        <translation>%1 is more than %2.</translation>
    </message>
</context>
<context>
    <name>Clip</name>
    <message>
        <source>Без этого ролик будет короче на %1 (%2): %3 вместо %4.</source>
        <translation>Without it the clip is %1 shorter (%2): %3 instead of %4.</translation>
    </message>
    <message>
        <source>кадр|кадра|кадров</source>
        <translation>frame|frames</translation>
    </message>
    <message>
        <source>«%1» не похож на остальные кадры: у них общие буквы и номер на одном месте.</source>
        <translation>“%1” is not like the other frames: they share their letters and carry their number in one place.</translation>
    </message>
    <message>
        <source>Кадров нет: ни одного файла с номером.</source>
        <translation>No frames: not one file carries a number.</translation>
    </message>
    <message>
        <source>Номера кадров записаны то с нулями впереди, то без них.</source>
        <translation>The frames’ numbers are written with leading zeros in some names and without them in others.</translation>
    </message>
    <message>
        <source>Номер %1 носят два кадра.</source>
        <translation>Two frames carry the number %1.</translation>
    </message>
    <message>
        <source>%1 КБ</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1,%2 МБ</source>
        <translation>%1.%2 MB</translation>
    </message>
    <message>
        <source>%1 с номерами от %2 до %3 в «%4».</source>
        <translation>%1 numbered %2 to %3 in “%4”.</translation>
    </message>
    <message>
        <source>Пропущено номеров: %1.</source>
        <translation>Numbers missing: %1.</translation>
    </message>
    <message>
        <source>Для показа: H.264 в MP4</source>
        <translation>For sharing: H.264 in MP4</translation>
    </message>
    <message>
        <source>Для монтажа: без потерь, FFV1 в MKV</source>
        <translation>For editing: lossless, FFV1 in MKV</translation>
    </message>
    <message>
        <source>Держать предыдущий кадр</source>
        <translation>Hold the previous frame</translation>
    </message>
    <message>
        <source>Каждый пропущенный номер показывает кадр перед ним: ролик длиной по номерам</source>
        <translation>Each missing number shows the frame before it: the clip is as long as the numbers say</translation>
    </message>
    <message>
        <source>Собрать</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Файл:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Собираю ролик: %1</source>
        <translation>Building the clip: %1</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ролик собирается; Esc остановит.</source>
        <translation>The clip is being built; Esc stops it.</translation>
    </message>
    <message>
        <source>Ролик собран: «%1», %2, %3, %4.</source>
        <translation>Clip built: “%1”, %2, %3, %4.</translation>
    </message>
    <message>
        <source>Сборка остановлена, ролика нет; кадры не тронуты.</source>
        <translation>Stopped: no clip was made; the frames are untouched.</translation>
    </message>
    <message>
        <source>Не найден ffmpeg. Установите его: sudo apt install ffmpeg</source>
        <translation>ffmpeg is not installed. Install it with: sudo apt install ffmpeg</translation>
    </message>
    <message>
        <source>ffmpeg не собрал ролик; кадры не тронуты. Что он сказал, в подробностях.</source>
        <translation>ffmpeg could not build the clip; the frames are untouched. What it said is in the details.</translation>
    </message>
    <message>
        <source>Ролик не собрать. %1</source>
        <translation>The clip can’t be built. %1</translation>
    </message>
    <message>
        <source>Ролик не записать в «%1»: %2</source>
        <translation>The clip can’t be written in “%1”: %2</translation>
    </message>
    <message>
        <source>В пути к папке «%1» есть перевод строки: ffmpeg прочёл бы не те файлы.</source>
        <translation>The path of the folder “%1” holds a line break: ffmpeg would read other files.</translation>
    </message>
    <message>
        <source>В имени кадра «%1» есть перевод строки: ffmpeg прочёл бы не те файлы.</source>
        <translation>The frame name “%1” holds a line break: ffmpeg would read other files.</translation>
    </message>
    <message>
        <source>Кадр «%1» размером %2×%3, а первый кадр %4×%5; ролик не собран.</source>
        <translation>Frame “%1” is %2×%3, while the first frame is %4×%5; no clip was built.</translation>
    </message>
    <message>
        <source>Кадр другого размера вписать в размер первого</source>
        <translation>Fit a frame of another size into the first one’s</translation>
    </message>
    <message>
        <source>С сохранением пропорций; без этого такой кадр останавливает сборку</source>
        <translation>Keeping its aspect; without this, such a frame stops the build</translation>
    </message>
    <message>
        <source>Ожидалось: %1, %2.</source>
        <translation>Expected: %1, %2.</translation>
    </message>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>ffmpeg не прочёл кадры: %1.</source>
        <translation>ffmpeg could not read the frames: %1.</translation>
    </message>
    <message>
        <source>ffmpeg сообщил об ошибках, они в подробностях.</source>
        <translation>ffmpeg reported errors; they are in the details.</translation>
    </message>
    <message>
        <source>Ролик не записать в «%1»: на диске нет места.</source>
        <translation>The clip can’t be written to “%1”: there is no space left on the disk.</translation>
    </message>
    <message>
        <source>Ролик идёт по номерам съёмки из прежних имён: от %1 до %2.</source>
        <translation>The clip follows the capture numbers of the old names: %1 to %2.</translation>
    </message>
</context>
<context>
    <name>Clip command</name>
    <message>
        <source>В маске нет ни одного знака #.</source>
        <translation>The pattern has no #.</translation>
    </message>
    <message>
        <source>Знаки # в маске стоят не подряд: ffmpeg понимает номер кадра только одним куском.</source>
        <translation>The pattern&apos;s # signs are not all together: ffmpeg reads a frame number only as one piece.</translation>
    </message>
    <message>
        <source>В последнем переименовании нет кадров с номерами.</source>
        <translation>The last renaming has no numbered frames.</translation>
    </message>
    <message>
        <source>Номера кадров не помещаются в %1 знак(а) маски.</source>
        <translation>The frame numbers do not fit in the pattern&apos;s %1 place(s).</translation>
    </message>
    <message>
        <source>Кадров нет: переименования не было или оно отменено.</source>
        <translation>No frames: there was no renaming, or it was undone.</translation>
    </message>
    <message>
        <source>У кадров разные расширения: одной командой их не собрать.</source>
        <translation>The frames have different extensions: one command can&apos;t take them all.</translation>
    </message>
    <message>
        <source>Имя папки или маска не в UTF-8: такую команду не передать текстом.</source>
        <translation>The folder name or the pattern is not UTF-8: such a command can&apos;t travel as text.</translation>
    </message>
    <message>
        <source>Команду для ffmpeg не составить. %1</source>
        <translation>No ffmpeg command can be made. %1</translation>
    </message>
    <message>
        <source>Команда скопирована в буфер обмена:

%1</source>
        <translation>The command is on the clipboard:

%1</translation>
    </message>
</context>
<context>
    <name>Command line</name>
    <message>
        <source>Использование: moraven [ПАРАМЕТР]... [ФАЙЛ]...
Переименовывает или копирует кадры в пронумерованные имена по маске
(shot#### с 1 даёт shot0001, shot0002, …) и переводит время при частоте
кадров в номер кадра.

Выбор файлов открывается в папке первого ФАЙЛА, и файлы встают в список
в данном порядке (по местам, когда отмечено «Сортировать»). Когда список
уже не пуст, папка не меняется. Файлы других папок, несуществующие имена
и то, что не является обычным файлом, в список не попадают: их называет
одно сообщение. Когда Moraven на этом экране уже открыт, файлы уходят
в его список, и второе окно не открывается.

  -h, --help     показать эту справку и выйти
      --version  показать версию и выйти
  --             дальше только файлы, даже с «-» в начале имени

Понимаются и общие параметры Qt, до «--», например -platform xcb.
Настройки хранятся в $XDG_CONFIG_HOME/moraven/renamer.ini
(по умолчанию ~/.config/moraven/renamer.ini).
</source>
        <translation>Usage: moraven [OPTION]... [FILE]...
Renames or copies frames to numbered names built from a pattern
(shot#### from 1 gives shot0001, shot0002, …) and turns a time at a frame
rate into a frame number.

The file picker opens in the folder of the first FILE, and the files join the
list in the order given (in their sorted places when &quot;Sort&quot; is ticked). While
the list is not empty, the folder stays as it is. Files of other folders,
names that do not exist and anything that is not a regular file stay out of
the list: one message names them. When Moraven is already open on this
screen, the files go to its list and no second window opens.

  -h, --help     show this help and exit
      --version  show the version and exit
  --             only files follow, even names that begin with &quot;-&quot;

Qt&apos;s common options are understood too, before &quot;--&quot;, such as -platform xcb.
Settings are kept in $XDG_CONFIG_HOME/moraven/renamer.ini
(by default ~/.config/moraven/renamer.ini).
</translation>
    </message>
    <message>
        <source>moraven: неизвестный параметр «%1»
Подробнее: moraven --help
</source>
        <translation>moraven: unknown option &apos;%1&apos;
Try &apos;moraven --help&apos; for more.
</translation>
    </message>
</context>
<context>
    <name>Frame rate</name>
    <message>
        <source>В поле Framerate не частота кадров: «%1». Частота пишется так: 25, 29.97, 29,97 или 30000/1001.</source>
        <translation>Framerate is not a frame rate: “%1”. A rate is written as 25, 29.97, 29,97 or 30000/1001.</translation>
    </message>
    <message>
        <source>В поле Framerate деление на ноль: «%1».</source>
        <translation>Framerate divides by zero: “%1”.</translation>
    </message>
    <message>
        <source>В поле Framerate частота равна нулю: «%1».</source>
        <translation>Framerate is zero: “%1”.</translation>
    </message>
    <message>
        <source>В поле Framerate в отношении число длиннее 12 цифр: «%1».</source>
        <translation>Framerate is a ratio with a number longer than 12 digits: “%1”.</translation>
    </message>
    <message>
        <source>В поле Framerate больше 2147483647 кадров в секунду: «%1».</source>
        <translation>Framerate is more than 2147483647 frames per second: “%1”.</translation>
    </message>
    <message>
        <source>В поле Framerate больше 12 знаков после запятой: «%1».</source>
        <translation>Framerate has more than 12 decimal places: “%1”.</translation>
    </message>
</context>
<context>
    <name>Main window</name>
    <message>
        <source>Прогресс</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Список файлов</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>Маска:</source>
        <translation>Pattern:</translation>
    </message>
    <message>
        <source>Первое значение:</source>
        <translation>First number:</translation>
    </message>
    <message>
        <source>Кадр:</source>
        <translation>Frame:</translation>
    </message>
    <message>
        <source>Выбрать файло</source>
        <translation>Pick files</translation>
    </message>
    <message>
        <source>Переименовать</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Обратный порядок</source>
        <translation>Reverse order</translation>
    </message>
    <message>
        <source>Хранить расширения</source>
        <translation>Keep extensions</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Переписать</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>Сортировать</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Сдвиг вверх</source>
        <translation>Shift up</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Посчитать</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Убрать из списка</source>
        <translation>Remove from list</translation>
    </message>
    <message>
        <source>Выбрать все</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Предпросмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Отменить переименование</source>
        <translation>Undo renaming</translation>
    </message>
    <message>
        <source>Команда для ffmpeg</source>
        <translation>ffmpeg command</translation>
    </message>
    <message>
        <source>Убрано из списка: %1</source>
        <translation>Removed from the list: %1</translation>
    </message>
    <message>
        <source>Собрать ролик</source>
        <translation>Build clip</translation>
    </message>
</context>
<context>
    <name>Open files</name>
    <message>
        <source>нет такого файла</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>в другой папке</source>
        <translation>in another folder</translation>
    </message>
    <message>
        <source>папка не открывается</source>
        <translation>the folder does not open</translation>
    </message>
    <message>
        <source>не на этом компьютере</source>
        <translation>not on this computer</translation>
    </message>
    <message>
        <source>Не добавлены в список:</source>
        <translation>Not added to the list:</translation>
    </message>
    <message>
        <source>… и ещё %1</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>это папка: её файлы выбираются в окне «Выбрать файло»</source>
        <translation>a folder: its files are picked in the “Pick files” window</translation>
    </message>
    <message>
        <source>В списке файлы одной папки, сейчас это «%1». Чтобы собрать список из другой, сначала уберите из него все файлы («Выбрать все», затем «Убрать из списка»).</source>
        <translation>The list holds the files of one folder, now “%1”. To make a list from another, first remove all its files (“Select all”, then “Remove from list”).</translation>
    </message>
    <message>
        <source>окно выбора открывает одну папку за раз</source>
        <translation>the file picker opens one folder at a time</translation>
    </message>
    <message>
        <source>Не показаны в окне выбора файлов:</source>
        <translation>Not shown in the file picker:</translation>
    </message>
</context>
<context>
    <name>Picker</name>
    <message>
        <source>Числа по значению</source>
        <translation>Numbers by value</translation>
    </message>
    <message>
        <source>Добавить в список</source>
        <translation>Add to list</translation>
    </message>
    <message>
        <source>Якобы выход</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Чистить список</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>Выбрать все</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Выбор файлов</source>
        <translation>File picker</translation>
    </message>
    <message>
        <source>Папки</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Файлы</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Добавлено в список: %1</source>
        <translation>Added to the list: %1</translation>
    </message>
    <message>
        <source>Открыта папка %1, %2</source>
        <translation>Folder %1 opened, %2</translation>
    </message>
    <message>
        <source>файл|файла|файлов</source>
        <translation>file|files</translation>
    </message>
    <message>
        <source>Выбор файлов закрыт</source>
        <translation>File picker closed</translation>
    </message>
    <message>
        <source>Выбор файлов закрыт, его открывает «Выбрать файло»</source>
        <translation>File picker closed; “Pick files” opens it</translation>
    </message>
    <message>
        <source>Не выбрано ни одного файла</source>
        <translation>No file is selected</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Номера идут не по порядку: «%1» стоит после «%2». Кадры лягут в ролик вперемешку.</source>
        <translation>The numbers are out of order: “%1” comes after “%2”. The frames will land in the clip shuffled.</translation>
    </message>
    <message>
        <source>Номера идут не по порядку: «%1» стоит после «%2», и таких мест %3. Кадры лягут в ролик вперемешку.</source>
        <translation>The numbers are out of order: “%1” comes after “%2”, one of %3 such places. The frames will land in the clip shuffled.</translation>
    </message>
    <message>
        <source>Новые имена шире маски «%1»: у %2 номер длиннее %3, старшие цифры пропадут, и имена повторят начало ряда.</source>
        <translation>New names outgrow the pattern “%1”: the numbers of %2 need more than %3; their high digits are lost and the names repeat the start of the series.</translation>
    </message>
    <message>
        <source>записи|записей|записей</source>
        <translation>entry|entries</translation>
    </message>
    <message>
        <source>знака|знаков|знаков</source>
        <translation>place|places</translation>
    </message>
    <message>
        <source>В маске нет ни одного #: переименование не начнётся.</source>
        <translation>The pattern has no #: renaming will not start.</translation>
    </message>
    <message>
        <source>«%1» не число: переименование не начнётся.</source>
        <translation>“%1” is not a number: renaming will not start.</translation>
    </message>
    <message>
        <source>«%1» больше 2147483647: переименование остановится на первом же файле.</source>
        <translation>“%1” is above 2147483647: renaming will stop at the very first file.</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Новое имя</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>— нет имени</source>
        <translation>— no name</translation>
    </message>
    <message>
        <source>Пропусков в номерах нет.</source>
        <translation>No holes in the numbers.</translation>
    </message>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>Пропуски в номерах: %1; не хватает %2. Команда для ffmpeg оборвёт ролик на первом пропуске; «Собрать ролик» держит на месте пропуска кадр перед ним.</source>
        <translation>Holes in the numbers: %1; %2 missing. The ffmpeg command’s clip stops at the first hole; “Build clip” shows the frame before a hole in its place.</translation>
    </message>
    <message>
        <source>номера|номеров|номеров</source>
        <translation>number|numbers</translation>
    </message>
    <message>
        <source>В списке %1.</source>
        <translation>%1 in the list.</translation>
    </message>
    <message>
        <source>файл|файла|файлов</source>
        <translation>file|files</translation>
    </message>
    <message>
        <source>Номера идут по порядку.</source>
        <translation>The numbers are in order.</translation>
    </message>
    <message>
        <source>новое имя|новых имени|новых имён</source>
        <translation>new name|new names</translation>
    </message>
    <message>
        <source>Уже есть в папке: %1 (%2); переименование их не тронет и скажет об ошибке.</source>
        <translation>Already in the folder: %1 (%2); renaming will leave those files alone and report an error.</translation>
    </message>
    <message>
        <source>Уже есть в папке: %1 (%2); копия заменит эти файлы.</source>
        <translation>Already in the folder: %1 (%2); the copies will replace those files.</translation>
    </message>
    <message>
        <source>Уже есть в папке: %1 (%2); копирование их не тронет и скажет об ошибке.</source>
        <translation>Already in the folder: %1 (%2); copying will leave those files alone and report an error.</translation>
    </message>
    <message>
        <source>Номера больше 2147483647: %1 (%2) имени не получат.</source>
        <translation>Numbers above 2147483647: %1 (%2) will get no name.</translation>
    </message>
    <message>
        <source>запись|записи|записей</source>
        <translation>entry|entries</translation>
    </message>
    <message>
        <source>Файлы и новые имена</source>
        <translation>Files and new names</translation>
    </message>
    <message>
        <source>Упорядочить списки по значению чисел в именах</source>
        <translation>Order the lists by the value of the numbers in the names</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Новые имена без расширений: у %1 (%2) расширение пропадёт, и программы перестанут узнавать в них картинки. Чтобы сохранить его, отметьте «Хранить расширения».</source>
        <translation>New names without extensions: %1 (%2) will lose the extension, and programs will no longer recognise them as pictures. To keep it, tick “Keep extensions”.</translation>
    </message>
    <message>
        <source>Собрать ролик из файлов списка, уже пронумерованных на месте</source>
        <translation>Build a clip of the list’s files, numbered in place already</translation>
    </message>
</context>
<context>
    <name>Run</name>
    <message>
        <source>Номер вне допустимого диапазона.</source>
        <translation>Number out of range.</translation>
    </message>
    <message>
        <source>Файл с таким именем уже есть.</source>
        <translation>A file with that name already exists.</translation>
    </message>
    <message>
        <source>Нет прав доступа.</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>Не хватает места на диске.</source>
        <translation>Not enough space on the disk.</translation>
    </message>
    <message>
        <source>Нет такого файла или папки.</source>
        <translation>No such file or folder.</translation>
    </message>
    <message>
        <source>Слишком длинное имя.</source>
        <translation>The name is too long.</translation>
    </message>
    <message>
        <source>Диск только для чтения.</source>
        <translation>The disk is read-only.</translation>
    </message>
    <message>
        <source>Ошибка системы: %1.</source>
        <translation>System error: %1.</translation>
    </message>
    <message>
        <source>Не могу скопировать файл %1! ::]</source>
        <translation>Can&apos;t copy file %1! ::]</translation>
    </message>
    <message>
        <source>Не могу переименовать файл %1! ::]</source>
        <translation>Can&apos;t rename file %1! ::]</translation>
    </message>
    <message>
        <source>Пропустить этот файл и продолжить</source>
        <translation>Skip this file and go on</translation>
    </message>
    <message>
        <source>Остановить на этом файле</source>
        <translation>Stop at this file</translation>
    </message>
    <message>
        <source>Список файлов пуст</source>
        <translation>The file list is empty</translation>
    </message>
    <message>
        <source>В маске нет знака #</source>
        <translation>The pattern has no #</translation>
    </message>
    <message>
        <source>Первое значение — не число</source>
        <translation>The first number is not a number</translation>
    </message>
    <message>
        <source>Готово, скопировано файлов: %1</source>
        <translation>Done, files copied: %1</translation>
    </message>
    <message>
        <source>Готово, переименовано файлов: %1</source>
        <translation>Done, files renamed: %1</translation>
    </message>
    <message>
        <source>Всё равно переименовать?</source>
        <translation>Rename anyway?</translation>
    </message>
    <message>
        <source>Папки «%1» больше нет: файлы списка переименовать нельзя.</source>
        <translation>The folder “%1” is gone: the files of the list can&apos;t be renamed.</translation>
    </message>
    <message>
        <source>Этот запуск нельзя будет отменить: план для отмены не записать в «%1». %2</source>
        <translation>This run can&apos;t be undone: the plan for undoing it can&apos;t be written to “%1”. %2</translation>
    </message>
    <message>
        <source>Запись плана для отмены в «%1» оборвалась во время запуска. %2 Отмена вернёт только то, что успело в неё попасть.</source>
        <translation>Writing the plan for undoing to “%1” broke off during the run. %2 Undo will take back only what got into it.</translation>
    </message>
    <message>
        <source>Остановлено на файле %1, скопировано файлов: %2</source>
        <translation>Stopped at file %1, files copied: %2</translation>
    </message>
    <message>
        <source>Остановлено на файле %1, переименовано файлов: %2</source>
        <translation>Stopped at file %1, files renamed: %2</translation>
    </message>
    <message>
        <source>Новое имя %1 — имя самого этого файла.</source>
        <translation>The new name %1 is this file’s own name.</translation>
    </message>
    <message>
        <source>Файл с таким именем уже есть: %1.</source>
        <translation>A file with that name already exists: %1.</translation>
    </message>
    <message>
        <source>OK — пропустить этот файл и продолжить, Отмена — остановить.</source>
        <translation>OK skips this file and goes on, Cancel stops the run.</translation>
    </message>
    <message>
        <source>Сделано %1 из %2</source>
        <translation>Done %1 of %2</translation>
    </message>
    <message>
        <source>Его держит запуск, который идёт в окне Moraven на другом экране.</source>
        <translation>A run going in the Moraven window on another screen holds it.</translation>
    </message>
    <message>
        <source>Расширение пропадёт у %1: «%2» станет «%3». Программы перестанут узнавать картинки в файлах без расширения. Чтобы расширения остались, отметьте «%4».</source>
        <translation>The extension will be lost for %1: “%2” becomes “%3”. Programs no longer recognise pictures in files without an extension. To keep the extensions, tick “%4”.</translation>
    </message>
    <message>
        <source>По номерам их расставят «%1» в меню списка «%2» окна «%3» и «%4» в главном окне.</source>
        <translation>“%1” in the menu of the “%2” list in the “%3” window and “%4” in the main window put them in the order of their numbers.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>В папку «%1» могут писать другие пользователи. Закройте её для них: chmod go-w «%1».</source>
        <translation>Other users may write to the folder “%1”. Close it to them: chmod go-w “%1”.</translation>
    </message>
    <message>
        <source>В файл «%1» могут писать другие пользователи. Закройте его для них: chmod go-w «%1».</source>
        <translation>Other users may write to the file “%1”. Close it to them: chmod go-w “%1”.</translation>
    </message>
    <message>
        <source>«%1» принадлежит другому пользователю.</source>
        <translation>“%1” belongs to another user.</translation>
    </message>
    <message>
        <source>«%1» лежит на томе FAT, exFAT или NTFS, который смонтировал не ваш пользователь или который открыт другим пользователям.</source>
        <translation>“%1” is on a FAT, exFAT or NTFS volume that another user mounted or that is open to other users.</translation>
    </message>
    <message>
        <source>На месте файла «%1» стоит не файл (папка или другое).</source>
        <translation>Something other than a file (a folder or else) stands where the file “%1” should be.</translation>
    </message>
    <message>
        <source>Файл «%1» больше 16 МБ: это не файл настроек.</source>
        <translation>The file “%1” is larger than 16 MB: it is not a settings file.</translation>
    </message>
    <message>
        <source>Файл «%1» не читается: %2</source>
        <translation>The file “%1” can’t be read: %2</translation>
    </message>
    <message>
        <source>Файл настроек, его папка и все папки над ней до домашней должны быть вашими (или root) и закрытыми для записи другим пользователям.</source>
        <translation>The settings file, its folder and every folder above it up to your home must be yours (or root’s) and closed to writing by other users.</translation>
    </message>
    <message>
        <source>Сохранённые настройки не прочитаны, Moraven работает с настройками по умолчанию и при выходе сохранить их не сможет.

%1
%2</source>
        <translation>The saved settings were not read: Moraven works with the default settings and will not be able to save them at exit.

%1
%2</translation>
    </message>
    <message>
        <source>Файл «%1» не записывается: %2</source>
        <translation>The file “%1” can’t be written: %2</translation>
    </message>
    <message>
        <source>%1.

%2

Выйти, не сохранив настройки?</source>
        <translation>%1.

%2

Leave without saving the settings?</translation>
    </message>
    <message>
        <source>Выйти без сохранения настроек</source>
        <translation>Leave without saving the settings</translation>
    </message>
    <message>
        <source>Остаться в программе</source>
        <translation>Stay in the program</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>moraven: не удаётся держать одно окно на экране: нет своей закрытой папки для его сокета (XDG_RUNTIME_DIR, /tmp/moraven-&lt;uid&gt;, папка состояния); каждый запуск откроет своё окно.
</source>
        <translation>moraven: cannot keep one window per screen: no private folder of your own for its socket (XDG_RUNTIME_DIR, /tmp/moraven-&lt;uid&gt;, the state folder); each start will open its own window.
</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>Оставлены как есть (с тех пор изменились): %1: %2.</source>
        <translation>Left as they are (changed since): %1: %2.</translation>
    </message>
    <message>
        <source>Файлы, которые заменили копии, вернуть нельзя: %1: %2.</source>
        <translation>Files that copies replaced can&apos;t be brought back: %1: %2.</translation>
    </message>
    <message>
        <source>Отменять нечего: последнее переименование уже отменено или его не было.</source>
        <translation>Nothing to undo: the last renaming was undone already, or there was none.</translation>
    </message>
    <message>
        <source>Папки «%1» сейчас нет, отменить переименование в ней нельзя.</source>
        <translation>The folder “%1” is not there now; the renaming in it can&apos;t be undone.</translation>
    </message>
    <message>
        <source>Отменить нельзя: план последнего запуска «%1» лежит там, где его могли подменить. Папка и файл плана должны быть только вашими: никто другой не должен иметь права записи в них.</source>
        <translation>Can&apos;t undo: the last run&apos;s plan “%1” is kept where someone else could have changed it. The plan&apos;s folder and file must be yours alone: no other user may write to them.</translation>
    </message>
    <message>
        <source>План последнего запуска повреждён: в нём можно прочесть записей о файлах: %1 из %2.</source>
        <translation>The last run&apos;s plan is damaged: it can be read for %1 of its %2 files.</translation>
    </message>
    <message>
        <source>Убрано копий: %1.</source>
        <translation>Copies removed: %1.</translation>
    </message>
    <message>
        <source>Вернулись к прежним именам: %1.</source>
        <translation>Renamed back to their old names: %1.</translation>
    </message>
    <message>
        <source>Не тронуты имена, которые ведут из папки запуска: %1: %2.</source>
        <translation>Left untouched, names that lead out of the run&apos;s folder: %1: %2.</translation>
    </message>
    <message>
        <source>План сохранён как «%1».</source>
        <translation>The plan was kept as &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Остальные файлы запуска (%1) по этому плану вернуть нельзя.</source>
        <translation>The run&apos;s other files (%1) cannot be taken back by this plan.</translation>
    </message>
    <message>
        <source>Остальные файлы запуска (%1) по этому плану вернуть нельзя; план сохранён как «%2».</source>
        <translation>The run&apos;s other files (%1) cannot be taken back by this plan; the plan was kept as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>В списке заданий теперь файлы, чьи копии убраны: %1 (было записей: %2).</source>
        <translation>The job list now holds the files whose copies were removed: %1 (it had %2 entries).</translation>
    </message>
    <message>
        <source>В списке заданий теперь вернувшиеся файлы: %1 (было записей: %2).</source>
        <translation>The job list now holds the files renamed back: %1 (it had %2 entries).</translation>
    </message>
    <message>
        <source>Прошлый запуск в папке «%1» был прерван. Убраны файлы, которые он успел создать лишь на время: %2: %3. Остальные файлы целы; отменить запуск можно, как обычно.</source>
        <translation>The last run in &quot;%1&quot; was cut off. The files it had made only for a moment were removed: %2: %3. All other files are whole; the run can be undone as usual.</translation>
    </message>
    <message>
        <source>Последний запуск сделан в окне Moraven на другом экране («%1»), в папке «%2». Отменить его можно только там.</source>
        <translation>The last run was made in the Moraven window on another screen (&quot;%1&quot;), in the folder &quot;%2&quot;. It can be undone only there.</translation>
    </message>
    <message>
        <source>Отменить нельзя: на месте плана последнего запуска «%1» стоит ссылка. План читается только из самого файла.</source>
        <translation>Cannot undo: a link stands in place of the last run&apos;s plan &quot;%1&quot;. The plan is read only from the file itself.</translation>
    </message>
    <message>
        <source>Отменить нельзя: план последнего запуска «%1» повреждён с самого начала, по нему не вернуть ни одного файла. Он оставлен как есть.</source>
        <translation>Cannot undo: the last run&apos;s plan &quot;%1&quot; is damaged from its start; no file can be taken back by it. It was left as it is.</translation>
    </message>
    <message>
        <source>Отменить нельзя: в окне Moraven на другом экране идёт запуск в папке «%1». Отменить его можно, когда он закончится.</source>
        <translation>Cannot undo: the Moraven window on another screen is running in the folder &quot;%1&quot;. It can be undone once that run ends.</translation>
    </message>
</context>
</TS>
