<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA" sourcelanguage="ru">
<context>
    <name>BatchView</name>
    <message>
        <source>Оставлен оригинал: он меньше сконвертированного</source>
        <translation>Залишено оригінал: він менший за сконвертований</translation>
    </message>
    <message>
        <source>Качество %1 — наибольшее, при котором файл не больше заданного размера</source>
        <translation>Якість %1 — найвища, за якої файл не більший за заданий розмір</translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Открыть в окне</source>
        <translation>Відкрити у вікні</translation>
    </message>
</context>
<context>
    <name>MainWindowRules</name>
    <message>
        <source>Не добавлено файлов неизвестного формата: %1</source>
        <translation>Не додано файлів невідомого формату: %1</translation>
    </message>
    <message>
        <source>нет такого файла: %1</source>
        <translation>немає такого файлу: %1</translation>
    </message>
    <message>
        <source>запущенная программа не отвечает, файлы не переданы</source>
        <translation>запущена програма не відповідає, файли не передано</translation>
    </message>
    <message>
        <source>Все изображения</source>
        <translation>Усі зображення</translation>
    </message>
    <message>
        <source>Всего: %1</source>
        <translation>Усього: %1</translation>
    </message>
    <message>
        <source>Обработано: %1 \ %2</source>
        <translation>Оброблено: %1 з %2</translation>
    </message>
    <message>
        <source>Остановлено. Выполнено: %1 из %2</source>
        <translation>Зупинено. Виконано: %1 з %2</translation>
    </message>
    <message>
        <source>, с ошибками: %1</source>
        <translation>, з помилками: %1</translation>
    </message>
    <message>
        <source>Выполнено с ошибками: %1</source>
        <translation>Виконано з помилками: %1</translation>
    </message>
    <message>
        <source>Успешно выполнено!</source>
        <translation>Успішно виконано!</translation>
    </message>
    <message>
        <source> и </source>
        <translation> і </translation>
    </message>
    <message>
        <source>Программа для удобной и быстрой конвертации изображений</source>
        <translation>Програма для зручної та швидкої конвертації зображень</translation>
    </message>
    <message>
        <source>Читает: %1</source>
        <translation>Читає: %1</translation>
    </message>
    <message>
        <source>Записывает: %1</source>
        <translation>Записує: %1</translation>
    </message>
    <message>
        <source>Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не включено «Удалять метаданные (EXIF, GPS) из изображений».</source>
        <translation>Метадані (EXIF, IPTC, XMP) переносяться в %1, якщо в налаштуваннях не ввімкнено «Видаляти метадані (EXIF, GPS) із зображень».</translation>
    </message>
    <message>
        <source>Домашняя страница: %1</source>
        <translation>Домашня сторінка: %1</translation>
    </message>
    <message>
        <source>Поддержка: %1</source>
        <translation>Підтримка: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть справку: в системе не найдена программа для просмотра веб-страниц.
Файл справки: %1</source>
        <translation>Не вдалося відкрити довідку: у системі не знайдено програми для перегляду вебсторінок.
Файл довідки: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть папку: в системе не найдена программа для просмотра папок.
Папка: %1</source>
        <translation>Не вдалося відкрити папку: у системі не знайдено програми для перегляду папок.
Папка: %1</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет): %1</source>
        <translation>не звичайний файл (канал, пристрій або сокет): %1</translation>
    </message>
    <message>
        <source>«Обрезать» меняет размер способом, выбранным в группе «%1». Способ «%2» не отрезает края: длинная сторона изображения становится равной меньшему из двух чисел, другая сторона меняется в той же пропорции. Изображения меньше заданного размера увеличиваются, если этого требует способ и не включено «%3».</source>
        <translation>«Змінити» змінює розмір способом, вибраним у групі «%1». Спосіб «%2» не обрізає краї: довша сторона зображення стає рівною меншому з двох чисел, інша сторона змінюється пропорційно. Зображення, менші за заданий розмір, збільшуються, якщо цього вимагає спосіб і не ввімкнено «%3».</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет)</source>
        <translation>не звичайний файл (канал, пристрій або сокет)</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>немає такого файлу або теки</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>немає доступу</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>на диску немає місця</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>перевищено дискову квоту</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>диск доступний лише для читання</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>це тека</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>частина шляху — не тека</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>забагато символічних посилань</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>задовга назва</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>файл завеликий</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>помилка введення-виведення</translation>
    </message>
    <message>
        <source>формат не распознан или файл повреждён</source>
        <translation>формат не розпізнано або файл пошкоджено</translation>
    </message>
    <message>
        <source>данные файла не могут быть тем, что сказано в его заголовке</source>
        <translation>дані файлу не можуть бути тим, що сказано в його заголовку</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>недостатньо пам’яті</translation>
    </message>
    <message>
        <source>изображение слишком велико для этого формата</source>
        <translation>зображення завелике для цього формату</translation>
    </message>
    <message>
        <source>изображение слишком велико</source>
        <translation>зображення завелике</translation>
    </message>
    <message>
        <source>не удалось записать %1: %2</source>
        <translation>не вдалося записати %1: %2</translation>
    </message>
    <message>
        <source>не удалось прочитать: %1</source>
        <translation>не вдалося прочитати: %1</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Название набора «%1» не подходит: оно не может быть пустым, «.» или «..», не может содержать «/», переводы строк и другие управляющие символы и не может оканчиваться на «.ini».</source>
        <translation>Назва набору «%1» не підходить: вона не може бути порожньою, «.» чи «..», не може містити «/», розриви рядків та інші керівні символи і не може закінчуватися на «.ini».</translation>
    </message>
    <message>
        <source>«%1» — встроенный набор, его нельзя заменить. Выберите другое название.</source>
        <translation>«%1» — вбудований набір, його не можна замінити. Виберіть іншу назву.</translation>
    </message>
    <message>
        <source>Для веба — 1920, JPG 85</source>
        <translation>Для вебу — 1920, JPG 85</translation>
    </message>
    <message>
        <source>Миниатюры — 320</source>
        <translation>Мініатюри — 320</translation>
    </message>
    <message>
        <source>Архив — PNG без потерь</source>
        <translation>Архів — PNG без втрат</translation>
    </message>
    <message>
        <source>Отправка по почте — 1280, до 500 КБ</source>
        <translation>Для пошти — 1280, до 500 КБ</translation>
    </message>
</context>
<context>
    <name>ResizeChoices</name>
    <message>
        <source>Ширина должна быть целым числом от 1 до %1.</source>
        <translation>Ширина має бути цілим числом від 1 до %1.</translation>
    </message>
    <message>
        <source>Высота должна быть целым числом от 1 до %1.</source>
        <translation>Висота має бути цілим числом від 1 до %1.</translation>
    </message>
    <message>
        <source>Длинная сторона должна быть целым числом от 1 до %1.</source>
        <translation>Довга сторона має бути цілим числом від 1 до %1.</translation>
    </message>
    <message>
        <source>Короткая сторона должна быть целым числом от 1 до %1.</source>
        <translation>Коротка сторона має бути цілим числом від 1 до %1.</translation>
    </message>
    <message>
        <source>Длинная сторона в пикселях, от 1 до %1</source>
        <translation>Довга сторона в пікселях, від 1 до %1</translation>
    </message>
    <message>
        <source>Короткая сторона в пикселях, от 1 до %1</source>
        <translation>Коротка сторона в пікселях, від 1 до %1</translation>
    </message>
    <message>
        <source>Высота в пикселях, от 1 до %1</source>
        <translation>Висота в пікселях, від 1 до %1</translation>
    </message>
    <message>
        <source>Процент от исходного размера, от 1 до %1</source>
        <translation>Відсоток від початкового розміру, від 1 до %1</translation>
    </message>
    <message>
        <source>Ширина в пикселях, от 1 до %1</source>
        <translation>Ширина в пікселях, від 1 до %1</translation>
    </message>
    <message>
        <source>В этом режиме не используется: размер задаёт одно число слева</source>
        <translation>У цьому режимі не використовується: розмір задає одне число ліворуч</translation>
    </message>
    <message>
        <source>Процент должен быть целым числом от 1 до %1.</source>
        <translation>Відсоток має бути цілим числом від 1 до %1.</translation>
    </message>
</context>
<context>
    <name>SizeTargetRules</name>
    <message>
        <source>Размер файла «%1» должен быть целым числом килобайт от 1 до %2 (или пустым — без ограничения).</source>
        <translation>Розмір файлу «%1» має бути цілим числом кілобайтів від 1 до %2 (або порожнім — без обмеження).</translation>
    </message>
    <message>
        <source>Ограничение размера файла действует только для форматов JPG, WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или уберите ограничение в настройках.</source>
        <translation>Обмеження розміру файлу діє лише для форматів JPG, WEBP, AVIF і JPEG XL, а вибрано %1. Виберіть один із них або приберіть обмеження в налаштуваннях.</translation>
    </message>
</context>
<context>
    <name>TChoice</name>
    <message>
        <source>Как раньше: длинная сторона</source>
        <translation>Як раніше: довга сторона</translation>
    </message>
    <message>
        <source>Вписать в размер</source>
        <translation>Вписати в розмір</translation>
    </message>
    <message>
        <source>По длинной стороне</source>
        <translation>За довгою стороною</translation>
    </message>
    <message>
        <source>По короткой стороне</source>
        <translation>За короткою стороною</translation>
    </message>
    <message>
        <source>По ширине</source>
        <translation>За шириною</translation>
    </message>
    <message>
        <source>По высоте</source>
        <translation>За висотою</translation>
    </message>
    <message>
        <source>В процентах</source>
        <translation>У відсотках</translation>
    </message>
    <message>
        <source>Заполнить и обрезать</source>
        <translation>Заповнити й обрізати</translation>
    </message>
    <message>
        <source>Вписать с полями</source>
        <translation>Вписати з полями</translation>
    </message>
    <message>
        <source>Точный размер</source>
        <translation>Точний розмір</translation>
    </message>
    <message>
        <source>Сверху слева</source>
        <translation>Вгорі ліворуч</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>Вгорі</translation>
    </message>
    <message>
        <source>Сверху справа</source>
        <translation>Вгорі праворуч</translation>
    </message>
    <message>
        <source>Слева</source>
        <translation>Ліворуч</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Справа</source>
        <translation>Праворуч</translation>
    </message>
    <message>
        <source>Снизу слева</source>
        <translation>Внизу ліворуч</translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation>Внизу</translation>
    </message>
    <message>
        <source>Снизу справа</source>
        <translation>Внизу праворуч</translation>
    </message>
    <message>
        <source>Бикубический</source>
        <translation>Бікубічний</translation>
    </message>
    <message>
        <source>Билинейный</source>
        <translation>Білінійний</translation>
    </message>
    <message>
        <source>Ближайший сосед</source>
        <translation>Найближчий сусід</translation>
    </message>
    <message>
        <source>4:2:0 (меньше файл)</source>
        <translation>4:2:0 (менший файл)</translation>
    </message>
    <message>
        <source>4:4:4 (точнее цвета)</source>
        <translation>4:4:4 (точніші кольори)</translation>
    </message>
    <message>
        <source>Без сжатия</source>
        <translation>Без стиснення</translation>
    </message>
</context>
<context>
    <name>TEntriesModel</name>
    <message>
        <source>Ошибка чтения</source>
        <translation>Помилка читання</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Помилка запису</translation>
    </message>
    <message>
        <source>Выполнено! Оригинал изменился и не удалён</source>
        <translation>Виконано! Оригінал змінився і не видалений</translation>
    </message>
    <message>
        <source>Список изображений</source>
        <translation>Список зображень</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Статус</translation>
    </message>
    <message>
        <source>Не выполнено</source>
        <translation>Не виконано</translation>
    </message>
    <message>
        <source>Обработка ...</source>
        <translation>Обробка ...</translation>
    </message>
    <message>
        <source>Выполнено!</source>
        <translation>Виконано!</translation>
    </message>
    <message>
        <source>Выполнено! Повреждённый оригинал не удалён</source>
        <translation>Виконано! Пошкоджений оригінал не видалений</translation>
    </message>
    <message>
        <source>Выполнено! JPEG не перепакован: пиксели сохранены без потерь, оригинал не удалён</source>
        <translation>Виконано! JPEG не перепаковано: пікселі збережено без втрат, оригінал не видалений</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Остановка: дождитесь окончания обработки начатых изображений…</source>
        <translation>Зупинка: дочекайтеся завершення обробки розпочатих зображень…</translation>
    </message>
    <message>
        <source>Конвертировать в формат</source>
        <translation>Конвертувати у формат</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Параметри…</translation>
    </message>
    <message>
        <source>Параметры выбранного формата: качество, сжатие, фон вместо прозрачности, дата файлов</source>
        <translation>Параметри вибраного формату: якість, стиснення, тло замість прозорості, дата файлів</translation>
    </message>
    <message>
        <source>Папка для сохранения</source>
        <translation>Папка для збереження</translation>
    </message>
    <message>
        <source>Выбрать папку для сохранения</source>
        <translation>Вибрати папку для збереження</translation>
    </message>
    <message>
        <source>Повернуть изображение</source>
        <translation>Повернути зображення</translation>
    </message>
    <message>
        <source>Поворот против часовой стрелки: «90 градусов» — на четверть оборота влево, «270 градусов» — на четверть оборота вправо (по часовой стрелке).</source>
        <translation>Поворот проти годинникової стрілки: «90 градусів» — на чверть оберту ліворуч, «270 градусів» — на чверть оберту праворуч (за годинниковою стрілкою).</translation>
    </message>
    <message>
        <source>Не поворачивать</source>
        <translation>Не повертати</translation>
    </message>
    <message>
        <source>Повернуть на 90 градусов</source>
        <translation>Повернути на 90 градусів</translation>
    </message>
    <message>
        <source>Повернуть на 180 градусов</source>
        <translation>Повернути на 180 градусів</translation>
    </message>
    <message>
        <source>Повернуть на 270 градусов</source>
        <translation>Повернути на 270 градусів</translation>
    </message>
    <message>
        <source>Обрезать изображение</source>
        <translation>Змінити розмір</translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Изменение размера</source>
        <translation>Зміна розміру</translation>
    </message>
    <message>
        <source>Способ:</source>
        <translation>Спосіб:</translation>
    </message>
    <message>
        <source>Привязка:</source>
        <translation>Прив’язка:</translation>
    </message>
    <message>
        <source>Фильтр:</source>
        <translation>Фільтр:</translation>
    </message>
    <message>
        <source>Как менять размер; числа — в полях «Обрезать изображение», размер меняется, когда «Обрезать» включено</source>
        <translation>Як змінювати розмір; числа — у полях «Змінити розмір», розмір змінюється, коли «Змінити» ввімкнено</translation>
    </message>
    <message>
        <source>Какую часть изображения оставить, когда лишнее обрезается («Заполнить и обрезать»)</source>
        <translation>Яку частину зображення залишити, коли зайве обрізається («Заповнити й обрізати»)</translation>
    </message>
    <message>
        <source>Цвет полей…</source>
        <translation>Колір полів…</translation>
    </message>
    <message>
        <source>Цвет полей вокруг изображения («Вписать с полями»)</source>
        <translation>Колір полів навколо зображення («Вписати з полями»)</translation>
    </message>
    <message>
        <source>Как пересчитываются точки: Lanczos — самый чёткий, ближайший сосед — без сглаживания (для пиксельной графики)</source>
        <translation>Як перераховуються точки: Lanczos — найчіткіший, найближчий сусід — без згладжування (для піксельної графіки)</translation>
    </message>
    <message>
        <source>Не увеличивать</source>
        <translation>Не збільшувати</translation>
    </message>
    <message>
        <source>Изображения меньше заданного размера остаются как есть</source>
        <translation>Зображення, менші за заданий розмір, лишаються як є</translation>
    </message>
    <message>
        <source>Повысить резкость</source>
        <translation>Підвищити різкість</translation>
    </message>
    <message>
        <source>Слегка повысить резкость после сильного уменьшения</source>
        <translation>Трохи підвищити різкість після сильного зменшення</translation>
    </message>
    <message>
        <source>Линейный свет</source>
        <translation>Лінійне світло</translation>
    </message>
    <message>
        <source>Уменьшать с учётом гаммы: мелкие светлые детали и тонкие линии не темнеют</source>
        <translation>Зменшувати з урахуванням гами: дрібні світлі деталі й тонкі лінії не темнішають</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Зупинити</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Конвертировать</source>
        <translation>&amp;Конвертувати</translation>
    </message>
    <message>
        <source>&amp;Добавить файлы</source>
        <translation>&amp;Додати файли</translation>
    </message>
    <message>
        <source>&amp;Удалить файлы</source>
        <translation>&amp;Видалити файли</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>В&amp;ихід</translation>
    </message>
    <message>
        <source>&amp;Опции</source>
        <translation>&amp;Опції</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Налаштування</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Довідка</translation>
    </message>
    <message>
        <source>&amp;Домашняя страница</source>
        <translation>Д&amp;омашня сторінка</translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation>&amp;Написати листа</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;Про програму</translation>
    </message>
    <message>
        <source>Завершение работы: дождитесь окончания обработки начатых изображений…</source>
        <translation>Завершення роботи: дочекайтеся завершення обробки розпочатих зображень…</translation>
    </message>
    <message>
        <source>Изображения сохраняются рядом с исходными файлами. Чтобы сохранять их в эту папку, выберите папку кнопкой «...» или включите «Сохранять изображения в указанную папку» в настройках (Ctrl+P).</source>
        <translation>Зображення зберігаються поруч із вихідними файлами. Щоб зберігати їх у цю папку, виберіть папку кнопкою «...» або ввімкніть «Зберігати зображення у вказану папку» в налаштуваннях (Ctrl+P).</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения...</source>
        <translation>Виберіть папку для збереження...</translation>
    </message>
    <message>
        <source>Цвет полей</source>
        <translation>Колір полів</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Додати файли</translation>
    </message>
    <message>
        <source>Нельзя удалять файлы, пока идёт конвертация!</source>
        <translation>Не можна видаляти файли, поки триває конвертація!</translation>
    </message>
    <message>
        <source>Сначала добавьте файлы!</source>
        <translation>Спочатку додайте файли!</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения файлов!</source>
        <translation>Виберіть папку для збереження файлів!</translation>
    </message>
    <message>
        <source>Выбранной папки для сохранения файлов не существует!</source>
        <translation>Вибраної папки для збереження файлів не існує!</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Невідома помилка</translation>
    </message>
    <message>
        <source>Не найден файл помощи!</source>
        <translation>Файл довідки не знайдено!</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>ключ «%1»</source>
        <translation>ключ «%1»</translation>
    </message>
    <message>
        <source>и ещё %1</source>
        <translation>і ще %1</translation>
    </message>
    <message>
        <source>В файле набора %1 не всё прочитано; эти значения взяты по умолчанию:
%2</source>
        <translation>У файлі набору %1 прочитано не все; для цих значень узято типові:
%2</translation>
    </message>
    <message>
        <source>Набор настроек</source>
        <translation>Набір налаштувань</translation>
    </message>
    <message>
        <source>Выбор набора задаёт формат, его параметры, поворот, размер, папку и прочие настройки конвертации</source>
        <translation>Вибраний набір задає формат, його параметри, поворот, розмір, папку та інші налаштування конвертації</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Зберегти як…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Експорт…</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Імпорт…</translation>
    </message>
    <message>
        <source>Записать настройки, показанные сейчас, в файл набора</source>
        <translation>Записати показані зараз налаштування у файл набору</translation>
    </message>
    <message>
        <source>Добавить набор из файла</source>
        <translation>Додати набір із файлу</translation>
    </message>
    <message>
        <source>&amp;Добавить в меню файлового менеджера</source>
        <translation>&amp;Додати до меню файлового менеджера</translation>
    </message>
    <message>
        <source>(не выбран)</source>
        <translation>(не вибрано)</translation>
    </message>
    <message>
        <source>%1 (изменён)</source>
        <translation>%1 (змінено)</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор «%1» из файла %2.</source>
        <translation>Не вдалося прочитати набір «%1» з файлу %2.</translation>
    </message>
    <message>
        <source>Сохранить набор настроек</source>
        <translation>Зберегти набір налаштувань</translation>
    </message>
    <message>
        <source>Название набора:</source>
        <translation>Назва набору:</translation>
    </message>
    <message>
        <source>Не удалось сохранить набор «%1» в папку %2.</source>
        <translation>Не вдалося зберегти набір «%1» у папку %2.</translation>
    </message>
    <message>
        <source>Не удалось удалить набор «%1».</source>
        <translation>Не вдалося видалити набір «%1».</translation>
    </message>
    <message>
        <source>Экспорт набора настроек</source>
        <translation>Експорт набору налаштувань</translation>
    </message>
    <message>
        <source>Наборы настроек (*.ini)</source>
        <translation>Набори налаштувань (*.ini)</translation>
    </message>
    <message>
        <source>Не удалось записать набор в файл %1.</source>
        <translation>Не вдалося записати набір у файл %1.</translation>
    </message>
    <message>
        <source>Импорт набора настроек</source>
        <translation>Імпорт набору налаштувань</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор из файла %1.</source>
        <translation>Не вдалося прочитати набір з файлу %1.</translation>
    </message>
    <message>
        <source>Набор «%1» уже есть. Выберите другое название.</source>
        <translation>Набір «%1» уже існує. Виберіть іншу назву.</translation>
    </message>
    <message>
        <source>Не удалось записать %1: пункты меню файлового менеджера добавлены не все.</source>
        <translation>Не вдалося записати %1: додано не всі пункти меню файлового менеджера.</translation>
    </message>
    <message>
        <source>Наборы настроек добавлены в меню файловых менеджеров: Nautilus (Сценарии → Quarvel), Thunar (пункты «Quarvel → …»), Dolphin и Nemo (ваши наборы; встроенные приходят с установкой программы). После нового набора выберите этот пункт ещё раз.</source>
        <translation>Набори налаштувань додано до меню файлових менеджерів: Nautilus (Сценарії → Quarvel), Thunar (пункти «Quarvel → …»), Dolphin і Nemo (ваші набори; вбудовані встановлюються разом із програмою). Після створення нового набору виберіть цей пункт ще раз.</translation>
    </message>
    <message>
        <source>Без набора: настройки остаются такими, как показаны; их можно сохранить как новый набор</source>
        <translation>Без набору: налаштування лишаються такими, як показано; їх можна зберегти як новий набір</translation>
    </message>
    <message>
        <source>Удалить набор настроек «%1»? Файл набора будет удалён.</source>
        <translation>Видалити набір налаштувань «%1»? Файл набору буде видалено.</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Настройки программы</source>
        <translation>Налаштування програми</translation>
    </message>
    <message>
        <source>Запускать автоматически при старте операционной системы</source>
        <translation>Запускати автоматично під час старту системи</translation>
    </message>
    <message>
        <source>Сохранять изображения в указанную папку</source>
        <translation>Зберігати зображення у вказану папку</translation>
    </message>
    <message>
        <source>Удалять оригинальные изображения после конвертации</source>
        <translation>Видаляти оригінальні зображення після конвертації</translation>
    </message>
    <message>
        <source>Открывать папку с изображениями после конвертации</source>
        <translation>Відкривати папку із зображеннями після конвертації</translation>
    </message>
    <message>
        <source>Удалять метаданные (EXIF, GPS) из изображений</source>
        <translation>Видаляти метадані (EXIF, GPS) із зображень</translation>
    </message>
    <message>
        <source>RAW: брать встроенное превью камеры, когда его хватает</source>
        <translation>RAW: брати вбудоване прев’ю камери, коли його досить</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Оставлять оригинал, если он меньше результата</source>
        <translation>Залишати оригінал, якщо він менший за результат</translation>
    </message>
    <message>
        <source>Размер файла не больше, КБ:</source>
        <translation>Розмір файлу не більше, КБ:</translation>
    </message>
    <message>
        <source>Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором файл не больше этого размера. Пусто — без ограничения.</source>
        <translation>Для JPG, WebP, AVIF і JPEG XL: найвища якість, за якої файл не більший за цей розмір. Порожньо — без обмеження.</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Мова:</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Автоматично</translation>
    </message>
</context>
<context>
    <name>TFormatOptions</name>
    <message>
        <source>Фон вместо прозрачности</source>
        <translation>Тло замість прозорості</translation>
    </message>
    <message>
        <source>Параметры формата %1</source>
        <translation>Параметри формату %1</translation>
    </message>
    <message>
        <source>У формата BMP нет параметров: изображение записывается без потерь и без сжатия.</source>
        <translation>Формат BMP не має параметрів: зображення записується без втрат і без стиснення.</translation>
    </message>
    <message>
        <source>У формата %1 в этом окне нет параметров.</source>
        <translation>Формат %1 не має параметрів у цьому вікні.</translation>
    </message>
    <message>
        <source>Чем выше, тем лучше изображение и больше файл</source>
        <translation>Що вище, то краще зображення і більший файл</translation>
    </message>
    <message>
        <source>Качество (1–100):</source>
        <translation>Якість (1–100):</translation>
    </message>
    <message>
        <source>Цветовая субдискретизация:</source>
        <translation>Колірна субдискретизація:</translation>
    </message>
    <message>
        <source>4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью</source>
        <translation>4:2:0 зберігає колір із половинною чіткістю (зазвичай непомітно), 4:4:4 — повністю</translation>
    </message>
    <message>
        <source>Прогрессивный JPEG</source>
        <translation>Прогресивний JPEG</translation>
    </message>
    <message>
        <source>Изображение загружается в браузере постепенно, от грубого к чёткому</source>
        <translation>Зображення завантажується в браузері поступово, від грубого до чіткого</translation>
    </message>
    <message>
        <source>Уровень сжатия (0–12):</source>
        <translation>Рівень стиснення (0–12):</translation>
    </message>
    <message>
        <source>0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество изображения от уровня не зависит.</source>
        <translation>0 — без стиснення, швидко; 12 — найменший файл, повільно. Якість зображення від рівня не залежить.</translation>
    </message>
    <message>
        <source>Сжатие:</source>
        <translation>Стиснення:</translation>
    </message>
    <message>
        <source>Без потерь (lossless)</source>
        <translation>Без втрат (lossless)</translation>
    </message>
    <message>
        <source>Точная копия пикселей; качество тогда задаёт усилие сжатия</source>
        <translation>Точна копія пікселів; якість тоді задає зусилля стиснення</translation>
    </message>
    <message>
        <source>Сглаживать переходы (дизеринг)</source>
        <translation>Згладжувати переходи (дизеринг)</translation>
    </message>
    <message>
        <source>GIF хранит до 256 цветов: с дизерингом плавные переходы передаются точками, без него — ровными полосами</source>
        <translation>GIF зберігає до 256 кольорів: із дизерингом плавні переходи передаються точками, без нього — рівними смугами</translation>
    </message>
    <message>
        <source>Качество (0–100):</source>
        <translation>Якість (0–100):</translation>
    </message>
    <message>
        <source>Скорость (0 — медленно, файл меньше; 10 — быстро):</source>
        <translation>Швидкість (0 — повільно, файл менший; 10 — швидко):</translation>
    </message>
    <message>
        <source>Медленное сжатие даёт файл чуть меньше при том же качестве; на качество изображения скорость почти не влияет</source>
        <translation>Повільне стиснення дає трохи менший файл за тієї ж якості; на якість зображення швидкість майже не впливає</translation>
    </message>
    <message>
        <source>Расстояние (0,1–15; 1 — без видимых потерь):</source>
        <translation>Відстань (0,1–15; 1 — без видимих втрат):</translation>
    </message>
    <message>
        <source>Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл</source>
        <translation>Допустима відмінність від вихідного: що менше, то краще зображення і більший файл</translation>
    </message>
    <message>
        <source>Усилие (1–9):</source>
        <translation>Зусилля (1–9):</translation>
    </message>
    <message>
        <source>1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит.</source>
        <translation>1 — швидко; 9 — повільно, файл менший. Якість від зусилля не залежить.</translation>
    </message>
    <message>
        <source>Без потерь</source>
        <translation>Без втрат</translation>
    </message>
    <message>
        <source>Точная копия пикселей; расстояние тогда не действует</source>
        <translation>Точна копія пікселів; відстань тоді не діє</translation>
    </message>
    <message>
        <source>Файлы JPEG переупаковывать без потерь</source>
        <translation>Перепаковувати файли JPEG без втрат</translation>
    </message>
    <message>
        <source>JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл обычно меньше исходного, и исходный JPEG из него восстановим)</source>
        <translation>JPEG без зміни розміру й повороту зберігається в JPEG XL без втрат (файл зазвичай менший за вихідний, і вихідний JPEG із нього можна відновити)</translation>
    </message>
    <message>
        <source>Фон вместо прозрачности:</source>
        <translation>Тло замість прозорості:</translation>
    </message>
    <message>
        <source>Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF хранит только полностью прозрачные точки</source>
        <translation>Цим кольором заповнюються прозорі місця: у JPG прозорості немає, а GIF зберігає лише повністю прозорі точки</translation>
    </message>
    <message>
        <source>Сохранять дату файлов</source>
        <translation>Зберігати дату файлів</translation>
    </message>
    <message>
        <source>Результат получает дату изменения исходного файла (для всех форматов)</source>
        <translation>Результат отримує дату зміни вихідного файлу (для всіх форматів)</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
</context>
</TS>
