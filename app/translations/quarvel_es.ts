<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="ru">
<context>
    <name>MainWindowRules</name>
    <message>
        <source>Не добавлено файлов неизвестного формата: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет такого файла: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>запущенная программа не отвечает, файлы не переданы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все изображения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Всего: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обработано: %1 \ %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Остановлено. Выполнено: %1 из %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, с ошибками: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнено с ошибками: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Успешно выполнено!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> и </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Программа для удобной и быстрой конвертации изображений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Читает: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Записывает: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«Обрезать» не отрезает края: длинная сторона изображения становится равной меньшему из двух чисел, другая сторона меняется в той же пропорции; изображения меньше этого размера увеличиваются.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не включено «Удалять метаданные (EXIF, GPS) из изображений».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Домашняя страница: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поддержка: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось открыть справку: в системе не найдена программа для просмотра веб-страниц.
Файл справки: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось открыть папку: в системе не найдена программа для просмотра папок.
Папка: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResizeChoices</name>
    <message>
        <source>Ширина должна быть целым числом от 1 до %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Высота должна быть целым числом от 1 до %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Длинная сторона должна быть целым числом от 1 до %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Короткая сторона должна быть целым числом от 1 до %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Длинная сторона в пикселях, от 1 до %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Короткая сторона в пикселях, от 1 до %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Высота в пикселях, от 1 до %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Процент от исходного размера, от 1 до %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ширина в пикселях, от 1 до %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В этом режиме не используется: размер задаёт одно число слева</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Процент должен быть целым числом от 1 до %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SizeTargetRules</name>
    <message>
        <source>Размер файла «%1» должен быть целым числом килобайт от 1 до %2 (или пустым — без ограничения).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ограничение размера файла действует только для форматов JPG, WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или уберите ограничение в настройках.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TChoice</name>
    <message>
        <source>Как раньше: длинная сторона</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вписать в размер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По длинной стороне</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По короткой стороне</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По ширине</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По высоте</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В процентах</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заполнить и обрезать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вписать с полями</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Точный размер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сверху слева</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сверху справа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Слева</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По центру</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Справа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Снизу слева</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Снизу справа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Бикубический</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Билинейный</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ближайший сосед</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4:2:0 (меньше файл)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4:4:4 (точнее цвета)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Без сжатия</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEntriesModel</name>
    <message>
        <source>Ошибка чтения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнено! Оригинал изменился и не удалён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Список изображений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Статус</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не выполнено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обработка ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполнено!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Остановка: дождитесь окончания обработки начатых изображений…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конвертировать в формат</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Параметры выбранного формата: качество, сжатие, фон вместо прозрачности, дата файлов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Папка для сохранения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбрать папку для сохранения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повернуть изображение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поворот против часовой стрелки: «90 градусов» — на четверть оборота влево, «270 градусов» — на четверть оборота вправо (по часовой стрелке).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не поворачивать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повернуть на 90 градусов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повернуть на 180 градусов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повернуть на 270 градусов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обрезать изображение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменение размера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Способ:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Привязка:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фильтр:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Как менять размер; числа — в полях «Обрезать изображение», размер меняется, когда «Обрезать» включено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Какую часть изображения оставить, когда лишнее обрезается («Заполнить и обрезать»)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Цвет полей…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Цвет полей вокруг изображения («Вписать с полями»)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Как пересчитываются точки: Lanczos — самый чёткий, ближайший сосед — без сглаживания (для пиксельной графики)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не увеличивать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изображения меньше заданного размера остаются как есть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повысить резкость</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Слегка повысить резкость после сильного уменьшения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Линейный свет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уменьшать с учётом гаммы: мелкие светлые детали и тонкие линии не темнеют</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Конвертировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Добавить файлы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Удалить файлы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Опции</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Домашняя страница</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершение работы: дождитесь окончания обработки начатых изображений…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изображения сохраняются рядом с исходными файлами. Чтобы сохранять их в эту папку, выберите папку кнопкой «...» или включите «Сохранять изображения в указанную папку» в настройках (Ctrl+P).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выберите папку для сохранения...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Цвет полей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нельзя удалять файлы, пока идёт конвертация!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сначала добавьте файлы!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выберите папку для сохранения файлов!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбранной папки для сохранения файлов не существует!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не найден файл помощи!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>О программе</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Настройки программы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запускать автоматически при старте операционной системы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранять изображения в указанную папку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалять оригинальные изображения после конвертации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открывать папку с изображениями после конвертации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалять метаданные (EXIF, GPS) из изображений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAW: брать встроенное превью камеры, когда его хватает</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оставлять оригинал, если он меньше результата</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Размер файла не больше, КБ:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором файл не больше этого размера. Пусто — без ограничения.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormatOptions</name>
    <message>
        <source>Фон вместо прозрачности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Параметры формата %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>У формата BMP нет параметров: изображение записывается без потерь и без сжатия.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>У формата %1 в этом окне нет параметров.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чем выше, тем лучше изображение и больше файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Качество (1–100):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Цветовая субдискретизация:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прогрессивный JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изображение загружается в браузере постепенно, от грубого к чёткому</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уровень сжатия (0–12):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество изображения от уровня не зависит.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сжатие:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Без потерь (lossless)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Точная копия пикселей; качество тогда задаёт усилие сжатия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сглаживать переходы (дизеринг)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF хранит до 256 цветов: с дизерингом плавные переходы передаются точками, без него — ровными полосами</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Качество (0–100):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скорость (0 — медленно, файл меньше; 10 — быстро):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Медленное сжатие даёт файл чуть меньше при том же качестве; на качество изображения скорость почти не влияет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Расстояние (0,1–15; 1 — без видимых потерь):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Усилие (1–9):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Без потерь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Точная копия пикселей; расстояние тогда не действует</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файлы JPEG переупаковывать без потерь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл обычно меньше исходного, и исходный JPEG из него восстановим)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фон вместо прозрачности:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF хранит только полностью прозрачные точки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранять дату файлов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат получает дату изменения исходного файла (для всех форматов)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
