<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru">
<context>
    <name>BatchView</name>
    <message>
        <source>Оставлен оригинал: он меньше сконвертированного</source>
        <translation>Original kept: it is smaller than the converted picture</translation>
    </message>
    <message>
        <source>Качество %1 — наибольшее, при котором файл не больше заданного размера</source>
        <translation>Quality %1: the highest at which the file is within the size limit</translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Открыть в окне</source>
        <translation>Open in the window</translation>
    </message>
</context>
<context>
    <name>MainWindowRules</name>
    <message>
        <source>Не добавлено файлов неизвестного формата: %1</source>
        <translation>Files of unknown format not added: %1</translation>
    </message>
    <message>
        <source>нет такого файла: %1</source>
        <translation>no such file: %1</translation>
    </message>
    <message>
        <source>запущенная программа не отвечает, файлы не переданы</source>
        <translation>the running instance does not respond; the files were not handed over</translation>
    </message>
    <message>
        <source>Все изображения</source>
        <translation>All images</translation>
    </message>
    <message>
        <source>Всего: %1</source>
        <translation>Total: %1</translation>
    </message>
    <message>
        <source>Обработано: %1 \ %2</source>
        <translation>Processed: %1 of %2</translation>
    </message>
    <message>
        <source>Остановлено. Выполнено: %1 из %2</source>
        <translation>Stopped. Converted %1 of %2</translation>
    </message>
    <message>
        <source>, с ошибками: %1</source>
        <translation>, failed: %1</translation>
    </message>
    <message>
        <source>Выполнено с ошибками: %1</source>
        <translation>Finished with errors: %1</translation>
    </message>
    <message>
        <source>Успешно выполнено!</source>
        <translation>All done!</translation>
    </message>
    <message>
        <source> и </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Программа для удобной и быстрой конвертации изображений</source>
        <translation>Converts images quickly and easily</translation>
    </message>
    <message>
        <source>Читает: %1</source>
        <translation>Reads: %1</translation>
    </message>
    <message>
        <source>Записывает: %1</source>
        <translation>Writes: %1</translation>
    </message>
    <message>
        <source>Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не включено «Удалять метаданные (EXIF, GPS) из изображений».</source>
        <translation>Metadata (EXIF, IPTC, XMP) is carried over into %1 unless “Remove metadata (EXIF, GPS) from images” is on in the settings.</translation>
    </message>
    <message>
        <source>Домашняя страница: %1</source>
        <translation>Home page: %1</translation>
    </message>
    <message>
        <source>Поддержка: %1</source>
        <translation>Support: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть справку: в системе не найдена программа для просмотра веб-страниц.
Файл справки: %1</source>
        <translation>Could not open the help: no web browser was found on this system.
Help file: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть папку: в системе не найдена программа для просмотра папок.
Папка: %1</source>
        <translation>Could not open the folder: no file manager was found on this system.
Folder: %1</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет): %1</source>
        <translation>not a regular file (a pipe, device or socket): %1</translation>
    </message>
    <message>
        <source>«Обрезать» меняет размер способом, выбранным в группе «%1». Способ «%2» не отрезает края: длинная сторона изображения становится равной меньшему из двух чисел, другая сторона меняется в той же пропорции. Изображения меньше заданного размера увеличиваются, если этого требует способ и не включено «%3».</source>
        <translation>“Resize” changes the size in the mode chosen in the “%1” group. The “%2” mode does not crop: the longer side of the image becomes the smaller of the two numbers and the other side follows in proportion. Images smaller than the given size are enlarged when the mode calls for it and “%3” is not ticked.</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет)</source>
        <translation>not a regular file (a pipe, device or socket)</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>формат не распознан или файл повреждён</source>
        <translation>the format is not recognised or the file is damaged</translation>
    </message>
    <message>
        <source>данные файла не могут быть тем, что сказано в его заголовке</source>
        <translation>the file’s data cannot be what its header says</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>изображение слишком велико для этого формата</source>
        <translation>the picture is too large for this format</translation>
    </message>
    <message>
        <source>изображение слишком велико</source>
        <translation>the picture is too large</translation>
    </message>
    <message>
        <source>не удалось записать %1: %2</source>
        <translation>could not write %1: %2</translation>
    </message>
    <message>
        <source>не удалось прочитать: %1</source>
        <translation>could not read: %1</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Название набора «%1» не подходит: оно не может быть пустым, «.» или «..», не может содержать «/», переводы строк и другие управляющие символы и не может оканчиваться на «.ini».</source>
        <translation>The preset name “%1” cannot be used: it must not be empty, “.” or “..”, must not contain “/”, line breaks or other control characters, and must not end in “.ini”.</translation>
    </message>
    <message>
        <source>«%1» — встроенный набор, его нельзя заменить. Выберите другое название.</source>
        <translation>“%1” is a built-in preset and cannot be replaced. Choose another name.</translation>
    </message>
    <message>
        <source>Для веба — 1920, JPG 85</source>
        <translation>For the web — 1920, JPG 85</translation>
    </message>
    <message>
        <source>Миниатюры — 320</source>
        <translation>Thumbnails — 320</translation>
    </message>
    <message>
        <source>Архив — PNG без потерь</source>
        <translation>Archive — lossless PNG</translation>
    </message>
    <message>
        <source>Отправка по почте — 1280, до 500 КБ</source>
        <translation>For email — 1280, up to 500 KB</translation>
    </message>
</context>
<context>
    <name>ResizeChoices</name>
    <message>
        <source>Ширина должна быть целым числом от 1 до %1.</source>
        <translation>The width must be a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>Высота должна быть целым числом от 1 до %1.</source>
        <translation>The height must be a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>Длинная сторона должна быть целым числом от 1 до %1.</source>
        <translation>The long side must be a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>Короткая сторона должна быть целым числом от 1 до %1.</source>
        <translation>The short side must be a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>Длинная сторона в пикселях, от 1 до %1</source>
        <translation>Long side in pixels, 1 to %1</translation>
    </message>
    <message>
        <source>Короткая сторона в пикселях, от 1 до %1</source>
        <translation>Short side in pixels, 1 to %1</translation>
    </message>
    <message>
        <source>Высота в пикселях, от 1 до %1</source>
        <translation>Height in pixels, 1 to %1</translation>
    </message>
    <message>
        <source>Процент от исходного размера, от 1 до %1</source>
        <translation>Percentage of the original size, 1 to %1</translation>
    </message>
    <message>
        <source>Ширина в пикселях, от 1 до %1</source>
        <translation>Width in pixels, 1 to %1</translation>
    </message>
    <message>
        <source>В этом режиме не используется: размер задаёт одно число слева</source>
        <translation>Not used in this mode: the number on the left sets the size</translation>
    </message>
    <message>
        <source>Процент должен быть целым числом от 1 до %1.</source>
        <translation>The percentage must be a whole number from 1 to %1.</translation>
    </message>
</context>
<context>
    <name>SizeTargetRules</name>
    <message>
        <source>Размер файла «%1» должен быть целым числом килобайт от 1 до %2 (или пустым — без ограничения).</source>
        <translation>The file size “%1” must be a whole number of kilobytes from 1 to %2 (or empty for no limit).</translation>
    </message>
    <message>
        <source>Ограничение размера файла действует только для форматов JPG, WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или уберите ограничение в настройках.</source>
        <translation>The file size limit only works for JPG, WEBP, AVIF and JPEG XL, but %1 is selected. Choose one of those or remove the limit in the settings.</translation>
    </message>
</context>
<context>
    <name>TChoice</name>
    <message>
        <source>Как раньше: длинная сторона</source>
        <translation>Classic: long side</translation>
    </message>
    <message>
        <source>Вписать в размер</source>
        <translation>Fit within size</translation>
    </message>
    <message>
        <source>По длинной стороне</source>
        <translation>By long side</translation>
    </message>
    <message>
        <source>По короткой стороне</source>
        <translation>By short side</translation>
    </message>
    <message>
        <source>По ширине</source>
        <translation>By width</translation>
    </message>
    <message>
        <source>По высоте</source>
        <translation>By height</translation>
    </message>
    <message>
        <source>В процентах</source>
        <translation>Percentage</translation>
    </message>
    <message>
        <source>Заполнить и обрезать</source>
        <translation>Fill and crop</translation>
    </message>
    <message>
        <source>Вписать с полями</source>
        <translation>Fit with borders</translation>
    </message>
    <message>
        <source>Точный размер</source>
        <translation>Exact size</translation>
    </message>
    <message>
        <source>Сверху слева</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Сверху справа</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>Слева</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Справа</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Снизу слева</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Снизу справа</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>Бикубический</source>
        <translation>Bicubic</translation>
    </message>
    <message>
        <source>Билинейный</source>
        <translation>Bilinear</translation>
    </message>
    <message>
        <source>Ближайший сосед</source>
        <translation>Nearest neighbour</translation>
    </message>
    <message>
        <source>4:2:0 (меньше файл)</source>
        <translation>4:2:0 (smaller file)</translation>
    </message>
    <message>
        <source>4:4:4 (точнее цвета)</source>
        <translation>4:4:4 (truer colour)</translation>
    </message>
    <message>
        <source>Без сжатия</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>TEntriesModel</name>
    <message>
        <source>Ошибка чтения</source>
        <translation>Read error</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Выполнено! Оригинал изменился и не удалён</source>
        <translation>Done! The original changed and was kept</translation>
    </message>
    <message>
        <source>Список изображений</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Не выполнено</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>Обработка ...</source>
        <translation>Processing…</translation>
    </message>
    <message>
        <source>Выполнено!</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>Выполнено! Повреждённый оригинал не удалён</source>
        <translation>Done! Damaged source kept</translation>
    </message>
    <message>
        <source>Выполнено! JPEG не перепакован: пиксели сохранены без потерь, оригинал не удалён</source>
        <translation>Done! JPEG could not be repacked: pixels kept losslessly, original kept</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Остановка: дождитесь окончания обработки начатых изображений…</source>
        <translation>Stopping: wait for the images in progress to finish…</translation>
    </message>
    <message>
        <source>Конвертировать в формат</source>
        <translation>Convert to format</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Options…</translation>
    </message>
    <message>
        <source>Параметры выбранного формата: качество, сжатие, фон вместо прозрачности, дата файлов</source>
        <translation>Options of the selected format: quality, compression, background for transparency, file dates</translation>
    </message>
    <message>
        <source>Папка для сохранения</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>Выбрать папку для сохранения</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>Повернуть изображение</source>
        <translation>Rotate image</translation>
    </message>
    <message>
        <source>Поворот против часовой стрелки: «90 градусов» — на четверть оборота влево, «270 градусов» — на четверть оборота вправо (по часовой стрелке).</source>
        <translation>Rotation is counterclockwise: “90 degrees” is a quarter turn to the left, “270 degrees” a quarter turn to the right (clockwise).</translation>
    </message>
    <message>
        <source>Не поворачивать</source>
        <translation>No rotation</translation>
    </message>
    <message>
        <source>Повернуть на 90 градусов</source>
        <translation>Rotate 90 degrees</translation>
    </message>
    <message>
        <source>Повернуть на 180 градусов</source>
        <translation>Rotate 180 degrees</translation>
    </message>
    <message>
        <source>Повернуть на 270 градусов</source>
        <translation>Rotate 270 degrees</translation>
    </message>
    <message>
        <source>Обрезать изображение</source>
        <translation>Resize image</translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>Изменение размера</source>
        <translation>Resizing</translation>
    </message>
    <message>
        <source>Способ:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Привязка:</source>
        <translation>Anchor:</translation>
    </message>
    <message>
        <source>Фильтр:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Как менять размер; числа — в полях «Обрезать изображение», размер меняется, когда «Обрезать» включено</source>
        <translation>How to resize; the numbers go in the “Resize image” fields, and the size changes when “Resize” is ticked</translation>
    </message>
    <message>
        <source>Какую часть изображения оставить, когда лишнее обрезается («Заполнить и обрезать»)</source>
        <translation>Which part of the image to keep when the rest is cropped away (“Fill and crop”)</translation>
    </message>
    <message>
        <source>Цвет полей…</source>
        <translation>Border colour…</translation>
    </message>
    <message>
        <source>Цвет полей вокруг изображения («Вписать с полями»)</source>
        <translation>Colour of the borders around the image (“Fit with borders”)</translation>
    </message>
    <message>
        <source>Как пересчитываются точки: Lanczos — самый чёткий, ближайший сосед — без сглаживания (для пиксельной графики)</source>
        <translation>How the pixels are resampled: Lanczos is the sharpest, nearest neighbour does no smoothing (for pixel art)</translation>
    </message>
    <message>
        <source>Не увеличивать</source>
        <translation>Don’t enlarge</translation>
    </message>
    <message>
        <source>Изображения меньше заданного размера остаются как есть</source>
        <translation>Images smaller than the given size are left as they are</translation>
    </message>
    <message>
        <source>Повысить резкость</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>Слегка повысить резкость после сильного уменьшения</source>
        <translation>Sharpen slightly after a strong reduction</translation>
    </message>
    <message>
        <source>Линейный свет</source>
        <translation>Linear light</translation>
    </message>
    <message>
        <source>Уменьшать с учётом гаммы: мелкие светлые детали и тонкие линии не темнеют</source>
        <translation>Reduce with gamma in mind: small bright details and thin lines do not darken</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Конвертировать</source>
        <translation>&amp;Convert</translation>
    </message>
    <message>
        <source>&amp;Добавить файлы</source>
        <translation>&amp;Add Files</translation>
    </message>
    <message>
        <source>&amp;Удалить файлы</source>
        <translation>&amp;Remove Files</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Опции</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Домашняя страница</source>
        <translation>Home &amp;Page</translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation>Send an &amp;Email</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Завершение работы: дождитесь окончания обработки начатых изображений…</source>
        <translation>Closing: wait for the images in progress to finish…</translation>
    </message>
    <message>
        <source>Изображения сохраняются рядом с исходными файлами. Чтобы сохранять их в эту папку, выберите папку кнопкой «...» или включите «Сохранять изображения в указанную папку» в настройках (Ctrl+P).</source>
        <translation>Images are saved next to their source files. To save them into this folder, choose a folder with the “...” button or turn on “Save images to the chosen folder” in the settings (Ctrl+P).</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения...</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>Цвет полей</source>
        <translation>Border colour</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>Нельзя удалять файлы, пока идёт конвертация!</source>
        <translation>Files cannot be removed while a conversion is running!</translation>
    </message>
    <message>
        <source>Сначала добавьте файлы!</source>
        <translation>Add some files first!</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения файлов!</source>
        <translation>Choose a folder to save the files to!</translation>
    </message>
    <message>
        <source>Выбранной папки для сохранения файлов не существует!</source>
        <translation>The chosen output folder does not exist!</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Не найден файл помощи!</source>
        <translation>Help file not found!</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About Quarvel</translation>
    </message>
    <message>
        <source>ключ «%1»</source>
        <translation>key “%1”</translation>
    </message>
    <message>
        <source>и ещё %1</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>В файле набора %1 не всё прочитано; эти значения взяты по умолчанию:
%2</source>
        <translation>Not everything in the preset file %1 could be read; these values were set to their defaults:
%2</translation>
    </message>
    <message>
        <source>Набор настроек</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Выбор набора задаёт формат, его параметры, поворот, размер, папку и прочие настройки конвертации</source>
        <translation>Choosing a preset sets the format, its options, rotation, size, output folder and the other conversion settings</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>Записать настройки, показанные сейчас, в файл набора</source>
        <translation>Write the settings shown now to a preset file</translation>
    </message>
    <message>
        <source>Добавить набор из файла</source>
        <translation>Add a preset from a file</translation>
    </message>
    <message>
        <source>&amp;Добавить в меню файлового менеджера</source>
        <translation>&amp;Add to File Manager Menu</translation>
    </message>
    <message>
        <source>(не выбран)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>%1 (изменён)</source>
        <translation>%1 (modified)</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор «%1» из файла %2.</source>
        <translation>Could not read the preset “%1” from the file %2.</translation>
    </message>
    <message>
        <source>Сохранить набор настроек</source>
        <translation>Save Preset</translation>
    </message>
    <message>
        <source>Название набора:</source>
        <translation>Preset name:</translation>
    </message>
    <message>
        <source>Не удалось сохранить набор «%1» в папку %2.</source>
        <translation>Could not save the preset “%1” to the folder %2.</translation>
    </message>
    <message>
        <source>Не удалось удалить набор «%1».</source>
        <translation>Could not delete the preset “%1”.</translation>
    </message>
    <message>
        <source>Экспорт набора настроек</source>
        <translation>Export Preset</translation>
    </message>
    <message>
        <source>Наборы настроек (*.ini)</source>
        <translation>Presets (*.ini)</translation>
    </message>
    <message>
        <source>Не удалось записать набор в файл %1.</source>
        <translation>Could not write the preset to the file %1.</translation>
    </message>
    <message>
        <source>Импорт набора настроек</source>
        <translation>Import Preset</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор из файла %1.</source>
        <translation>Could not read a preset from the file %1.</translation>
    </message>
    <message>
        <source>Набор «%1» уже есть. Выберите другое название.</source>
        <translation>A preset named “%1” already exists. Choose another name.</translation>
    </message>
    <message>
        <source>Не удалось записать %1: пункты меню файлового менеджера добавлены не все.</source>
        <translation>Could not write %1: not all of the file manager menu items were added.</translation>
    </message>
    <message>
        <source>Наборы настроек добавлены в меню файловых менеджеров: Nautilus (Сценарии → Quarvel), Thunar (пункты «Quarvel → …»), Dolphin и Nemo (ваши наборы; встроенные приходят с установкой программы). После нового набора выберите этот пункт ещё раз.</source>
        <translation>The presets have been added to the file managers’ menus: Nautilus (Scripts → Quarvel), Thunar (the “Quarvel → …” items), Dolphin and Nemo (your own presets; the built-in ones come with the installed program). After creating a new preset, choose this item again.</translation>
    </message>
    <message>
        <source>Без набора: настройки остаются такими, как показаны; их можно сохранить как новый набор</source>
        <translation>No preset: the settings stay as shown; they can be saved as a new preset</translation>
    </message>
    <message>
        <source>Удалить набор настроек «%1»? Файл набора будет удалён.</source>
        <translation>Delete the preset “%1”? Its file will be deleted.</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Настройки программы</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Запускать автоматически при старте операционной системы</source>
        <translation>Start automatically when the system starts</translation>
    </message>
    <message>
        <source>Сохранять изображения в указанную папку</source>
        <translation>Save images to the chosen folder</translation>
    </message>
    <message>
        <source>Удалять оригинальные изображения после конвертации</source>
        <translation>Delete the original images after converting</translation>
    </message>
    <message>
        <source>Открывать папку с изображениями после конвертации</source>
        <translation>Open the image folder after converting</translation>
    </message>
    <message>
        <source>Удалять метаданные (EXIF, GPS) из изображений</source>
        <translation>Remove metadata (EXIF, GPS) from images</translation>
    </message>
    <message>
        <source>RAW: брать встроенное превью камеры, когда его хватает</source>
        <translation>RAW: use the camera’s embedded preview when it is big enough</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Оставлять оригинал, если он меньше результата</source>
        <translation>Keep the original when it is smaller than the result</translation>
    </message>
    <message>
        <source>Размер файла не больше, КБ:</source>
        <translation>Maximum file size, KB:</translation>
    </message>
    <message>
        <source>Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором файл не больше этого размера. Пусто — без ограничения.</source>
        <translation>For JPG, WebP, AVIF and JPEG XL: the highest quality at which the file stays within this size. Leave empty for no limit.</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Automatic</translation>
    </message>
</context>
<context>
    <name>TFormatOptions</name>
    <message>
        <source>Фон вместо прозрачности</source>
        <translation>Background for transparency</translation>
    </message>
    <message>
        <source>Параметры формата %1</source>
        <translation>%1 Options</translation>
    </message>
    <message>
        <source>У формата BMP нет параметров: изображение записывается без потерь и без сжатия.</source>
        <translation>BMP has no options: the image is written without loss and without compression.</translation>
    </message>
    <message>
        <source>У формата %1 в этом окне нет параметров.</source>
        <translation>%1 has no options in this window.</translation>
    </message>
    <message>
        <source>Чем выше, тем лучше изображение и больше файл</source>
        <translation>Higher means a better image and a larger file</translation>
    </message>
    <message>
        <source>Качество (1–100):</source>
        <translation>Quality (1–100):</translation>
    </message>
    <message>
        <source>Цветовая субдискретизация:</source>
        <translation>Chroma subsampling:</translation>
    </message>
    <message>
        <source>4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью</source>
        <translation>4:2:0 keeps colour at half resolution (usually invisible), 4:4:4 at full resolution</translation>
    </message>
    <message>
        <source>Прогрессивный JPEG</source>
        <translation>Progressive JPEG</translation>
    </message>
    <message>
        <source>Изображение загружается в браузере постепенно, от грубого к чёткому</source>
        <translation>The image loads gradually in a browser, from coarse to sharp</translation>
    </message>
    <message>
        <source>Уровень сжатия (0–12):</source>
        <translation>Compression level (0–12):</translation>
    </message>
    <message>
        <source>0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество изображения от уровня не зависит.</source>
        <translation>0: no compression, fast; 12: smallest file, slow. The level does not affect image quality.</translation>
    </message>
    <message>
        <source>Сжатие:</source>
        <translation>Compression:</translation>
    </message>
    <message>
        <source>Без потерь (lossless)</source>
        <translation>Lossless</translation>
    </message>
    <message>
        <source>Точная копия пикселей; качество тогда задаёт усилие сжатия</source>
        <translation>An exact copy of the pixels; quality then sets the compression effort</translation>
    </message>
    <message>
        <source>Сглаживать переходы (дизеринг)</source>
        <translation>Smooth gradients (dithering)</translation>
    </message>
    <message>
        <source>GIF хранит до 256 цветов: с дизерингом плавные переходы передаются точками, без него — ровными полосами</source>
        <translation>GIF holds up to 256 colours: with dithering, smooth gradients are drawn with dots; without it, in flat bands</translation>
    </message>
    <message>
        <source>Качество (0–100):</source>
        <translation>Quality (0–100):</translation>
    </message>
    <message>
        <source>Скорость (0 — медленно, файл меньше; 10 — быстро):</source>
        <translation>Speed (0: slow, smaller file; 10: fast):</translation>
    </message>
    <message>
        <source>Медленное сжатие даёт файл чуть меньше при том же качестве; на качество изображения скорость почти не влияет</source>
        <translation>Slower compression gives a slightly smaller file at the same quality; speed hardly affects image quality</translation>
    </message>
    <message>
        <source>Расстояние (0,1–15; 1 — без видимых потерь):</source>
        <translation>Distance (0.1–15; 1: visually lossless):</translation>
    </message>
    <message>
        <source>Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл</source>
        <translation>How far the result may differ from the source: lower means a better image and a larger file</translation>
    </message>
    <message>
        <source>Усилие (1–9):</source>
        <translation>Effort (1–9):</translation>
    </message>
    <message>
        <source>1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит.</source>
        <translation>1: fast; 9: slow, smaller file. Effort does not affect quality.</translation>
    </message>
    <message>
        <source>Без потерь</source>
        <translation>Lossless</translation>
    </message>
    <message>
        <source>Точная копия пикселей; расстояние тогда не действует</source>
        <translation>An exact copy of the pixels; the distance is then ignored</translation>
    </message>
    <message>
        <source>Файлы JPEG переупаковывать без потерь</source>
        <translation>Repack JPEG files losslessly</translation>
    </message>
    <message>
        <source>JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл обычно меньше исходного, и исходный JPEG из него восстановим)</source>
        <translation>A JPEG that is neither resized nor rotated is stored in JPEG XL without loss (the file is usually smaller than the source, and the original JPEG can be restored from it)</translation>
    </message>
    <message>
        <source>Фон вместо прозрачности:</source>
        <translation>Background for transparency:</translation>
    </message>
    <message>
        <source>Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF хранит только полностью прозрачные точки</source>
        <translation>Transparent areas are filled with this colour: JPG has no transparency, and GIF keeps only fully transparent pixels</translation>
    </message>
    <message>
        <source>Сохранять дату файлов</source>
        <translation>Keep file dates</translation>
    </message>
    <message>
        <source>Результат получает дату изменения исходного файла (для всех форматов)</source>
        <translation>The result gets the modification date of its source file (all formats)</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
