<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru">
<context>
    <name>BatchView</name>
    <message>
        <source>Оставлен оригинал: он меньше сконвертированного</source>
        <translation>Original behalten: Es ist kleiner als das umgewandelte Bild</translation>
    </message>
    <message>
        <source>Качество %1 — наибольшее, при котором файл не больше заданного размера</source>
        <translation>Qualität %1: die höchste, bei der die Datei die Größengrenze einhält</translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Открыть в окне</source>
        <translation>Im Fenster öffnen</translation>
    </message>
</context>
<context>
    <name>MainWindowRules</name>
    <message>
        <source>Не добавлено файлов неизвестного формата: %1</source>
        <translation>Dateien unbekannten Formats nicht hinzugefügt: %1</translation>
    </message>
    <message>
        <source>нет такого файла: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>запущенная программа не отвечает, файлы не переданы</source>
        <translation>das laufende Programm antwortet nicht, die Dateien wurden nicht übergeben</translation>
    </message>
    <message>
        <source>Все изображения</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>Всего: %1</source>
        <translation>Gesamt: %1</translation>
    </message>
    <message>
        <source>Обработано: %1 \ %2</source>
        <translation>Verarbeitet: %1 von %2</translation>
    </message>
    <message>
        <source>Остановлено. Выполнено: %1 из %2</source>
        <translation>Angehalten. Konvertiert: %1 von %2</translation>
    </message>
    <message>
        <source>, с ошибками: %1</source>
        <translation>, fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Выполнено с ошибками: %1</source>
        <translation>Mit Fehlern abgeschlossen: %1</translation>
    </message>
    <message>
        <source>Успешно выполнено!</source>
        <translation>Erfolgreich abgeschlossen!</translation>
    </message>
    <message>
        <source> и </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Программа для удобной и быстрой конвертации изображений</source>
        <translation>Bilder schnell und bequem konvertieren</translation>
    </message>
    <message>
        <source>Читает: %1</source>
        <translation>Liest: %1</translation>
    </message>
    <message>
        <source>Записывает: %1</source>
        <translation>Schreibt: %1</translation>
    </message>
    <message>
        <source>Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не включено «Удалять метаданные (EXIF, GPS) из изображений».</source>
        <translation>Metadaten (EXIF, IPTC, XMP) werden in %1 übernommen, sofern in den Einstellungen „Metadaten (EXIF, GPS) aus Bildern entfernen“ nicht eingeschaltet ist.</translation>
    </message>
    <message>
        <source>Домашняя страница: %1</source>
        <translation>Homepage: %1</translation>
    </message>
    <message>
        <source>Поддержка: %1</source>
        <translation>Support: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть справку: в системе не найдена программа для просмотра веб-страниц.
Файл справки: %1</source>
        <translation>Die Hilfe konnte nicht geöffnet werden: Auf dem System wurde kein Webbrowser gefunden.
Hilfedatei: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть папку: в системе не найдена программа для просмотра папок.
Папка: %1</source>
        <translation>Der Ordner konnte nicht geöffnet werden: Auf dem System wurde keine Dateiverwaltung gefunden.
Ordner: %1</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет): %1</source>
        <translation>keine gewöhnliche Datei (Pipe, Gerät oder Socket): %1</translation>
    </message>
    <message>
        <source>«Обрезать» меняет размер способом, выбранным в группе «%1». Способ «%2» не отрезает края: длинная сторона изображения становится равной меньшему из двух чисел, другая сторона меняется в той же пропорции. Изображения меньше заданного размера увеличиваются, если этого требует способ и не включено «%3».</source>
        <translation>„Skalieren“ ändert die Größe im Modus, der in der Gruppe „%1“ gewählt ist. Der Modus „%2“ schneidet nichts ab: Die längere Bildseite wird auf die kleinere der beiden Zahlen gebracht, die andere Seite ändert sich im gleichen Verhältnis. Bilder, die kleiner als die angegebene Größe sind, werden vergrößert, wenn der Modus es verlangt und „%3“ nicht aktiviert ist.</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет)</source>
        <translation>keine gewöhnliche Datei (Pipe, Gerät oder Socket)</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>Datei oder Ordner nicht vorhanden</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>kein Platz mehr auf dem Datenträger</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>Speicherkontingent überschritten</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>das ist ein Ordner</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>ein Teil des Pfads ist kein Ordner</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>zu viele symbolische Verknüpfungen</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>der Name ist zu lang</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>die Datei ist zu groß</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>формат не распознан или файл повреждён</source>
        <translation>das Format ist unbekannt oder die Datei beschädigt</translation>
    </message>
    <message>
        <source>данные файла не могут быть тем, что сказано в его заголовке</source>
        <translation>die Daten der Datei können nicht sein, was ihr Kopf angibt</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>nicht genug Arbeitsspeicher</translation>
    </message>
    <message>
        <source>изображение слишком велико для этого формата</source>
        <translation>das Bild ist zu groß für dieses Format</translation>
    </message>
    <message>
        <source>изображение слишком велико</source>
        <translation>das Bild ist zu groß</translation>
    </message>
    <message>
        <source>не удалось записать %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>не удалось прочитать: %1</source>
        <translation>konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Название набора «%1» не подходит: оно не может быть пустым, «.» или «..», не может содержать «/», переводы строк и другие управляющие символы и не может оканчиваться на «.ini».</source>
        <translation>Der Name „%1“ ist für eine Voreinstellung nicht zulässig: Er darf weder leer noch „.“ oder „..“ sein, kein „/“, keine Zeilenumbrüche oder anderen Steuerzeichen enthalten und nicht auf „.ini“ enden.</translation>
    </message>
    <message>
        <source>«%1» — встроенный набор, его нельзя заменить. Выберите другое название.</source>
        <translation>„%1“ ist eine mitgelieferte Voreinstellung und kann nicht ersetzt werden. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Для веба — 1920, JPG 85</source>
        <translation>Für das Web — 1920, JPG 85</translation>
    </message>
    <message>
        <source>Миниатюры — 320</source>
        <translation>Vorschaubilder — 320</translation>
    </message>
    <message>
        <source>Архив — PNG без потерь</source>
        <translation>Archiv — PNG verlustfrei</translation>
    </message>
    <message>
        <source>Отправка по почте — 1280, до 500 КБ</source>
        <translation>Für E-Mail — 1280, bis 500 KB</translation>
    </message>
</context>
<context>
    <name>ResizeChoices</name>
    <message>
        <source>Ширина должна быть целым числом от 1 до %1.</source>
        <translation>Die Breite muss eine ganze Zahl von 1 bis %1 sein.</translation>
    </message>
    <message>
        <source>Высота должна быть целым числом от 1 до %1.</source>
        <translation>Die Höhe muss eine ganze Zahl von 1 bis %1 sein.</translation>
    </message>
    <message>
        <source>Длинная сторона должна быть целым числом от 1 до %1.</source>
        <translation>Die lange Seite muss eine ganze Zahl von 1 bis %1 sein.</translation>
    </message>
    <message>
        <source>Короткая сторона должна быть целым числом от 1 до %1.</source>
        <translation>Die kurze Seite muss eine ganze Zahl von 1 bis %1 sein.</translation>
    </message>
    <message>
        <source>Длинная сторона в пикселях, от 1 до %1</source>
        <translation>Lange Seite in Pixeln, 1 bis %1</translation>
    </message>
    <message>
        <source>Короткая сторона в пикселях, от 1 до %1</source>
        <translation>Kurze Seite in Pixeln, 1 bis %1</translation>
    </message>
    <message>
        <source>Высота в пикселях, от 1 до %1</source>
        <translation>Höhe in Pixeln, 1 bis %1</translation>
    </message>
    <message>
        <source>Процент от исходного размера, от 1 до %1</source>
        <translation>Prozent der Originalgröße, 1 bis %1</translation>
    </message>
    <message>
        <source>Ширина в пикселях, от 1 до %1</source>
        <translation>Breite in Pixeln, 1 bis %1</translation>
    </message>
    <message>
        <source>В этом режиме не используется: размер задаёт одно число слева</source>
        <translation>In diesem Modus nicht verwendet: Die Zahl links bestimmt die Größe</translation>
    </message>
    <message>
        <source>Процент должен быть целым числом от 1 до %1.</source>
        <translation>Der Prozentwert muss eine ganze Zahl von 1 bis %1 sein.</translation>
    </message>
</context>
<context>
    <name>SizeTargetRules</name>
    <message>
        <source>Размер файла «%1» должен быть целым числом килобайт от 1 до %2 (или пустым — без ограничения).</source>
        <translation>Die Dateigröße „%1“ muss eine ganze Zahl von Kilobyte von 1 bis %2 sein (oder leer für keine Grenze).</translation>
    </message>
    <message>
        <source>Ограничение размера файла действует только для форматов JPG, WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или уберите ограничение в настройках.</source>
        <translation>Die Dateigrößengrenze gilt nur für JPG, WEBP, AVIF und JPEG XL, gewählt ist aber %1. Wählen Sie eines dieser Formate oder entfernen Sie die Grenze in den Einstellungen.</translation>
    </message>
</context>
<context>
    <name>TChoice</name>
    <message>
        <source>Как раньше: длинная сторона</source>
        <translation>Klassisch: lange Seite</translation>
    </message>
    <message>
        <source>Вписать в размер</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>По длинной стороне</source>
        <translation>Nach langer Seite</translation>
    </message>
    <message>
        <source>По короткой стороне</source>
        <translation>Nach kurzer Seite</translation>
    </message>
    <message>
        <source>По ширине</source>
        <translation>Nach Breite</translation>
    </message>
    <message>
        <source>По высоте</source>
        <translation>Nach Höhe</translation>
    </message>
    <message>
        <source>В процентах</source>
        <translation>Prozentual</translation>
    </message>
    <message>
        <source>Заполнить и обрезать</source>
        <translation>Füllen und zuschneiden</translation>
    </message>
    <message>
        <source>Вписать с полями</source>
        <translation>Einpassen mit Rand</translation>
    </message>
    <message>
        <source>Точный размер</source>
        <translation>Exakte Größe</translation>
    </message>
    <message>
        <source>Сверху слева</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Сверху справа</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Слева</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Справа</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Снизу слева</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Снизу справа</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Бикубический</source>
        <translation>Bikubisch</translation>
    </message>
    <message>
        <source>Билинейный</source>
        <translation>Bilinear</translation>
    </message>
    <message>
        <source>Ближайший сосед</source>
        <translation>Nächster Nachbar</translation>
    </message>
    <message>
        <source>4:2:0 (меньше файл)</source>
        <translation>4:2:0 (kleinere Datei)</translation>
    </message>
    <message>
        <source>4:4:4 (точнее цвета)</source>
        <translation>4:4:4 (genauere Farben)</translation>
    </message>
    <message>
        <source>Без сжатия</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>TEntriesModel</name>
    <message>
        <source>Ошибка чтения</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Schreibfehler</translation>
    </message>
    <message>
        <source>Выполнено! Оригинал изменился и не удалён</source>
        <translation>Fertig! Das Original hat sich geändert und wurde nicht gelöscht</translation>
    </message>
    <message>
        <source>Список изображений</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Не выполнено</source>
        <translation>Ausstehend</translation>
    </message>
    <message>
        <source>Обработка ...</source>
        <translation>Wird verarbeitet…</translation>
    </message>
    <message>
        <source>Выполнено!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Выполнено! Повреждённый оригинал не удалён</source>
        <translation>Fertig! Beschädigtes Original nicht gelöscht</translation>
    </message>
    <message>
        <source>Выполнено! JPEG не перепакован: пиксели сохранены без потерь, оригинал не удалён</source>
        <translation>Fertig! JPEG nicht umgepackt: Pixel verlustfrei gespeichert, Original nicht gelöscht</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Остановка: дождитесь окончания обработки начатых изображений…</source>
        <translation>Anhalten: Bitte warten, bis die begonnenen Bilder fertig sind…</translation>
    </message>
    <message>
        <source>Конвертировать в формат</source>
        <translation>In Format konvertieren</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Optionen…</translation>
    </message>
    <message>
        <source>Параметры выбранного формата: качество, сжатие, фон вместо прозрачности, дата файлов</source>
        <translation>Optionen des gewählten Formats: Qualität, Kompression, Hintergrund statt Transparenz, Dateidatum</translation>
    </message>
    <message>
        <source>Папка для сохранения</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Выбрать папку для сохранения</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Повернуть изображение</source>
        <translation>Bild drehen</translation>
    </message>
    <message>
        <source>Поворот против часовой стрелки: «90 градусов» — на четверть оборота влево, «270 градусов» — на четверть оборота вправо (по часовой стрелке).</source>
        <translation>Gedreht wird gegen den Uhrzeigersinn: „90 Grad“ ist eine Vierteldrehung nach links, „270 Grad“ eine Vierteldrehung nach rechts (im Uhrzeigersinn).</translation>
    </message>
    <message>
        <source>Не поворачивать</source>
        <translation>Nicht drehen</translation>
    </message>
    <message>
        <source>Повернуть на 90 градусов</source>
        <translation>Um 90 Grad drehen</translation>
    </message>
    <message>
        <source>Повернуть на 180 градусов</source>
        <translation>Um 180 Grad drehen</translation>
    </message>
    <message>
        <source>Повернуть на 270 градусов</source>
        <translation>Um 270 Grad drehen</translation>
    </message>
    <message>
        <source>Обрезать изображение</source>
        <translation>Bildgröße ändern</translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation>Skalieren</translation>
    </message>
    <message>
        <source>Изменение размера</source>
        <translation>Größenänderung</translation>
    </message>
    <message>
        <source>Способ:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Привязка:</source>
        <translation>Anker:</translation>
    </message>
    <message>
        <source>Фильтр:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Как менять размер; числа — в полях «Обрезать изображение», размер меняется, когда «Обрезать» включено</source>
        <translation>Wie die Größe geändert wird; die Zahlen stehen in den Feldern unter „Bildgröße ändern“, geändert wird, wenn „Skalieren“ eingeschaltet ist</translation>
    </message>
    <message>
        <source>Какую часть изображения оставить, когда лишнее обрезается («Заполнить и обрезать»)</source>
        <translation>Welcher Teil des Bildes bleibt, wenn der Rest abgeschnitten wird („Füllen und zuschneiden“)</translation>
    </message>
    <message>
        <source>Цвет полей…</source>
        <translation>Randfarbe…</translation>
    </message>
    <message>
        <source>Цвет полей вокруг изображения («Вписать с полями»)</source>
        <translation>Farbe des Randes um das Bild („Einpassen mit Rand“)</translation>
    </message>
    <message>
        <source>Как пересчитываются точки: Lanczos — самый чёткий, ближайший сосед — без сглаживания (для пиксельной графики)</source>
        <translation>Wie die Pixel neu berechnet werden: Lanczos ist am schärfsten, nächster Nachbar glättet nicht (für Pixelgrafik)</translation>
    </message>
    <message>
        <source>Не увеличивать</source>
        <translation>Nicht vergrößern</translation>
    </message>
    <message>
        <source>Изображения меньше заданного размера остаются как есть</source>
        <translation>Bilder, die kleiner als die angegebene Größe sind, bleiben unverändert</translation>
    </message>
    <message>
        <source>Повысить резкость</source>
        <translation>Schärfen</translation>
    </message>
    <message>
        <source>Слегка повысить резкость после сильного уменьшения</source>
        <translation>Nach starker Verkleinerung leicht nachschärfen</translation>
    </message>
    <message>
        <source>Линейный свет</source>
        <translation>Lineares Licht</translation>
    </message>
    <message>
        <source>Уменьшать с учётом гаммы: мелкие светлые детали и тонкие линии не темнеют</source>
        <translation>Gammabewusst verkleinern: kleine helle Details und feine Linien werden nicht dunkler</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Конвертировать</source>
        <translation>&amp;Konvertieren</translation>
    </message>
    <message>
        <source>&amp;Добавить файлы</source>
        <translation>Dateien &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Удалить файлы</source>
        <translation>Dateien &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Опции</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Домашняя страница</source>
        <translation>Home&amp;page</translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation>E-Mail &amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Завершение работы: дождитесь окончания обработки начатых изображений…</source>
        <translation>Beenden: Bitte warten, bis die begonnenen Bilder fertig sind…</translation>
    </message>
    <message>
        <source>Изображения сохраняются рядом с исходными файлами. Чтобы сохранять их в эту папку, выберите папку кнопкой «...» или включите «Сохранять изображения в указанную папку» в настройках (Ctrl+P).</source>
        <translation>Bilder werden neben ihren Quelldateien gespeichert. Um sie in diesem Ordner zu speichern, wählen Sie einen Ordner mit der Schaltfläche „...“ oder schalten Sie „Bilder im gewählten Ordner speichern“ in den Einstellungen ein (Strg+P).</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения...</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Цвет полей</source>
        <translation>Randfarbe</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Нельзя удалять файлы, пока идёт конвертация!</source>
        <translation>Während der Konvertierung können keine Dateien entfernt werden!</translation>
    </message>
    <message>
        <source>Сначала добавьте файлы!</source>
        <translation>Fügen Sie zuerst Dateien hinzu!</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения файлов!</source>
        <translation>Wählen Sie einen Ordner zum Speichern der Dateien!</translation>
    </message>
    <message>
        <source>Выбранной папки для сохранения файлов не существует!</source>
        <translation>Der gewählte Zielordner existiert nicht!</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Не найден файл помощи!</source>
        <translation>Hilfedatei nicht gefunden!</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>Über Quarvel</translation>
    </message>
    <message>
        <source>ключ «%1»</source>
        <translation>Schlüssel „%1“</translation>
    </message>
    <message>
        <source>и ещё %1</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>В файле набора %1 не всё прочитано; эти значения взяты по умолчанию:
%2</source>
        <translation>Die Voreinstellungsdatei %1 konnte nicht vollständig gelesen werden; diese Werte wurden auf ihre Standardwerte gesetzt:
%2</translation>
    </message>
    <message>
        <source>Набор настроек</source>
        <translation>Voreinstellung</translation>
    </message>
    <message>
        <source>Выбор набора задаёт формат, его параметры, поворот, размер, папку и прочие настройки конвертации</source>
        <translation>Eine Voreinstellung legt Format, Formatoptionen, Drehung, Größe, Zielordner und die übrigen Konvertierungseinstellungen fest</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Speichern unter…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>Записать настройки, показанные сейчас, в файл набора</source>
        <translation>Die gerade angezeigten Einstellungen in eine Voreinstellungsdatei schreiben</translation>
    </message>
    <message>
        <source>Добавить набор из файла</source>
        <translation>Eine Voreinstellung aus einer Datei hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Добавить в меню файлового менеджера</source>
        <translation>Zum &amp;Dateimanager-Menü hinzufügen</translation>
    </message>
    <message>
        <source>(не выбран)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>%1 (изменён)</source>
        <translation>%1 (geändert)</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор «%1» из файла %2.</source>
        <translation>Die Voreinstellung „%1“ konnte nicht aus der Datei %2 gelesen werden.</translation>
    </message>
    <message>
        <source>Сохранить набор настроек</source>
        <translation>Voreinstellung speichern</translation>
    </message>
    <message>
        <source>Название набора:</source>
        <translation>Name der Voreinstellung:</translation>
    </message>
    <message>
        <source>Не удалось сохранить набор «%1» в папку %2.</source>
        <translation>Die Voreinstellung „%1“ konnte nicht im Ordner %2 gespeichert werden.</translation>
    </message>
    <message>
        <source>Не удалось удалить набор «%1».</source>
        <translation>Die Voreinstellung „%1“ konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Экспорт набора настроек</source>
        <translation>Voreinstellung exportieren</translation>
    </message>
    <message>
        <source>Наборы настроек (*.ini)</source>
        <translation>Voreinstellungen (*.ini)</translation>
    </message>
    <message>
        <source>Не удалось записать набор в файл %1.</source>
        <translation>Die Voreinstellung konnte nicht in die Datei %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>Импорт набора настроек</source>
        <translation>Voreinstellung importieren</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор из файла %1.</source>
        <translation>Aus der Datei %1 konnte keine Voreinstellung gelesen werden.</translation>
    </message>
    <message>
        <source>Набор «%1» уже есть. Выберите другое название.</source>
        <translation>Eine Voreinstellung „%1“ gibt es bereits. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Не удалось записать %1: пункты меню файлового менеджера добавлены не все.</source>
        <translation>%1 konnte nicht geschrieben werden: Nicht alle Einträge für die Dateimanager-Menüs wurden angelegt.</translation>
    </message>
    <message>
        <source>Наборы настроек добавлены в меню файловых менеджеров: Nautilus (Сценарии → Quarvel), Thunar (пункты «Quarvel → …»), Dolphin и Nemo (ваши наборы; встроенные приходят с установкой программы). После нового набора выберите этот пункт ещё раз.</source>
        <translation>Die Voreinstellungen stehen jetzt in den Menüs der Dateimanager: Nautilus (Skripte → Quarvel), Thunar (Einträge „Quarvel → …“), Dolphin und Nemo (Ihre eigenen Voreinstellungen; die mitgelieferten kommen mit der Installation des Programms). Wenn Sie eine neue Voreinstellung angelegt haben, wählen Sie diesen Eintrag erneut.</translation>
    </message>
    <message>
        <source>Без набора: настройки остаются такими, как показаны; их можно сохранить как новый набор</source>
        <translation>Keine Voreinstellung: Die Einstellungen bleiben wie angezeigt; sie lassen sich als neue Voreinstellung speichern</translation>
    </message>
    <message>
        <source>Удалить набор настроек «%1»? Файл набора будет удалён.</source>
        <translation>Die Voreinstellung „%1“ löschen? Ihre Datei wird gelöscht.</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Настройки программы</source>
        <translation>Programmeinstellungen</translation>
    </message>
    <message>
        <source>Запускать автоматически при старте операционной системы</source>
        <translation>Beim Systemstart automatisch starten</translation>
    </message>
    <message>
        <source>Сохранять изображения в указанную папку</source>
        <translation>Bilder im gewählten Ordner speichern</translation>
    </message>
    <message>
        <source>Удалять оригинальные изображения после конвертации</source>
        <translation>Originalbilder nach dem Konvertieren löschen</translation>
    </message>
    <message>
        <source>Открывать папку с изображениями после конвертации</source>
        <translation>Bildordner nach dem Konvertieren öffnen</translation>
    </message>
    <message>
        <source>Удалять метаданные (EXIF, GPS) из изображений</source>
        <translation>Metadaten (EXIF, GPS) aus Bildern entfernen</translation>
    </message>
    <message>
        <source>RAW: брать встроенное превью камеры, когда его хватает</source>
        <translation>RAW: eingebettete Kameravorschau nutzen, wenn sie groß genug ist</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Оставлять оригинал, если он меньше результата</source>
        <translation>Original behalten, wenn es kleiner als das Ergebnis ist</translation>
    </message>
    <message>
        <source>Размер файла не больше, КБ:</source>
        <translation>Höchste Dateigröße, KB:</translation>
    </message>
    <message>
        <source>Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором файл не больше этого размера. Пусто — без ограничения.</source>
        <translation>Für JPG, WebP, AVIF und JPEG XL: die höchste Qualität, bei der die Datei nicht größer als dieser Wert wird. Leer: keine Grenze.</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>TFormatOptions</name>
    <message>
        <source>Фон вместо прозрачности</source>
        <translation>Hintergrund statt Transparenz</translation>
    </message>
    <message>
        <source>Параметры формата %1</source>
        <translation>Optionen für %1</translation>
    </message>
    <message>
        <source>У формата BMP нет параметров: изображение записывается без потерь и без сжатия.</source>
        <translation>BMP hat keine Optionen: Das Bild wird verlustfrei und unkomprimiert geschrieben.</translation>
    </message>
    <message>
        <source>У формата %1 в этом окне нет параметров.</source>
        <translation>%1 hat in diesem Fenster keine Optionen.</translation>
    </message>
    <message>
        <source>Чем выше, тем лучше изображение и больше файл</source>
        <translation>Je höher, desto besser das Bild und desto größer die Datei</translation>
    </message>
    <message>
        <source>Качество (1–100):</source>
        <translation>Qualität (1–100):</translation>
    </message>
    <message>
        <source>Цветовая субдискретизация:</source>
        <translation>Farbunterabtastung:</translation>
    </message>
    <message>
        <source>4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью</source>
        <translation>4:2:0 speichert Farbe mit halber Auflösung (meist unsichtbar), 4:4:4 vollständig</translation>
    </message>
    <message>
        <source>Прогрессивный JPEG</source>
        <translation>Progressives JPEG</translation>
    </message>
    <message>
        <source>Изображение загружается в браузере постепенно, от грубого к чёткому</source>
        <translation>Das Bild lädt im Browser schrittweise, von grob bis scharf</translation>
    </message>
    <message>
        <source>Уровень сжатия (0–12):</source>
        <translation>Kompressionsstufe (0–12):</translation>
    </message>
    <message>
        <source>0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество изображения от уровня не зависит.</source>
        <translation>0: keine Kompression, schnell; 12: kleinste Datei, langsam. Die Stufe beeinflusst die Bildqualität nicht.</translation>
    </message>
    <message>
        <source>Сжатие:</source>
        <translation>Kompression:</translation>
    </message>
    <message>
        <source>Без потерь (lossless)</source>
        <translation>Verlustfrei (lossless)</translation>
    </message>
    <message>
        <source>Точная копия пикселей; качество тогда задаёт усилие сжатия</source>
        <translation>Exakte Kopie der Pixel; die Qualität bestimmt dann den Kompressionsaufwand</translation>
    </message>
    <message>
        <source>Сглаживать переходы (дизеринг)</source>
        <translation>Übergänge glätten (Dithering)</translation>
    </message>
    <message>
        <source>GIF хранит до 256 цветов: с дизерингом плавные переходы передаются точками, без него — ровными полосами</source>
        <translation>GIF speichert bis zu 256 Farben: Mit Dithering werden weiche Übergänge durch Punkte dargestellt, ohne in glatten Streifen</translation>
    </message>
    <message>
        <source>Качество (0–100):</source>
        <translation>Qualität (0–100):</translation>
    </message>
    <message>
        <source>Скорость (0 — медленно, файл меньше; 10 — быстро):</source>
        <translation>Tempo (0: langsam, kleinere Datei; 10: schnell):</translation>
    </message>
    <message>
        <source>Медленное сжатие даёт файл чуть меньше при том же качестве; на качество изображения скорость почти не влияет</source>
        <translation>Langsamere Kompression ergibt bei gleicher Qualität eine etwas kleinere Datei; auf die Bildqualität hat das Tempo kaum Einfluss</translation>
    </message>
    <message>
        <source>Расстояние (0,1–15; 1 — без видимых потерь):</source>
        <translation>Distanz (0,1–15; 1: visuell verlustfrei):</translation>
    </message>
    <message>
        <source>Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл</source>
        <translation>Zulässige Abweichung vom Original: je kleiner, desto besser das Bild und desto größer die Datei</translation>
    </message>
    <message>
        <source>Усилие (1–9):</source>
        <translation>Aufwand (1–9):</translation>
    </message>
    <message>
        <source>1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит.</source>
        <translation>1: schnell; 9: langsam, kleinere Datei. Der Aufwand beeinflusst die Qualität nicht.</translation>
    </message>
    <message>
        <source>Без потерь</source>
        <translation>Verlustfrei</translation>
    </message>
    <message>
        <source>Точная копия пикселей; расстояние тогда не действует</source>
        <translation>Exakte Kopie der Pixel; die Distanz gilt dann nicht</translation>
    </message>
    <message>
        <source>Файлы JPEG переупаковывать без потерь</source>
        <translation>JPEG-Dateien verlustfrei umpacken</translation>
    </message>
    <message>
        <source>JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл обычно меньше исходного, и исходный JPEG из него восстановим)</source>
        <translation>Ein JPEG ohne Größenänderung und Drehung wird verlustfrei als JPEG XL gespeichert (die Datei ist meist kleiner als das Original, und das Original-JPEG lässt sich daraus wiederherstellen)</translation>
    </message>
    <message>
        <source>Фон вместо прозрачности:</source>
        <translation>Hintergrund statt Transparenz:</translation>
    </message>
    <message>
        <source>Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF хранит только полностью прозрачные точки</source>
        <translation>Transparente Stellen werden mit dieser Farbe gefüllt: JPG kennt keine Transparenz, und GIF speichert nur vollständig transparente Pixel</translation>
    </message>
    <message>
        <source>Сохранять дату файлов</source>
        <translation>Dateidatum beibehalten</translation>
    </message>
    <message>
        <source>Результат получает дату изменения исходного файла (для всех форматов)</source>
        <translation>Das Ergebnis erhält das Änderungsdatum der Quelldatei (alle Formate)</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
