<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="ru">
<context>
    <name>BatchView</name>
    <message>
        <source>Оставлен оригинал: он меньше сконвертированного</source>
        <translation>Se conservó el original: es más pequeño que la imagen convertida</translation>
    </message>
    <message>
        <source>Качество %1 — наибольшее, при котором файл не больше заданного размера</source>
        <translation>Calidad %1: la más alta con la que el archivo no supera el tamaño límite</translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Открыть в окне</source>
        <translation>Abrir en la ventana</translation>
    </message>
</context>
<context>
    <name>MainWindowRules</name>
    <message>
        <source>Не добавлено файлов неизвестного формата: %1</source>
        <translation>Archivos de formato desconocido no añadidos: %1</translation>
    </message>
    <message>
        <source>нет такого файла: %1</source>
        <translation>no existe el archivo: %1</translation>
    </message>
    <message>
        <source>запущенная программа не отвечает, файлы не переданы</source>
        <translation>el programa abierto no responde; los archivos no se han entregado</translation>
    </message>
    <message>
        <source>Все изображения</source>
        <translation>Todas las imágenes</translation>
    </message>
    <message>
        <source>Всего: %1</source>
        <translation>Total: %1</translation>
    </message>
    <message>
        <source>Обработано: %1 \ %2</source>
        <translation>Procesados: %1 de %2</translation>
    </message>
    <message>
        <source>Остановлено. Выполнено: %1 из %2</source>
        <translation>Detenido. Convertidos: %1 de %2</translation>
    </message>
    <message>
        <source>, с ошибками: %1</source>
        <translation>, con errores: %1</translation>
    </message>
    <message>
        <source>Выполнено с ошибками: %1</source>
        <translation>Terminado con errores: %1</translation>
    </message>
    <message>
        <source>Успешно выполнено!</source>
        <translation>¡Completado con éxito!</translation>
    </message>
    <message>
        <source> и </source>
        <translation> y </translation>
    </message>
    <message>
        <source>Программа для удобной и быстрой конвертации изображений</source>
        <translation>Convierte imágenes de forma rápida y cómoda</translation>
    </message>
    <message>
        <source>Читает: %1</source>
        <translation>Lee: %1</translation>
    </message>
    <message>
        <source>Записывает: %1</source>
        <translation>Escribe: %1</translation>
    </message>
    <message>
        <source>Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не включено «Удалять метаданные (EXIF, GPS) из изображений».</source>
        <translation>Los metadatos (EXIF, IPTC, XMP) se conservan en %1, salvo que esté activado «Quitar metadatos (EXIF, GPS) de las imágenes» en los ajustes.</translation>
    </message>
    <message>
        <source>Домашняя страница: %1</source>
        <translation>Sitio web: %1</translation>
    </message>
    <message>
        <source>Поддержка: %1</source>
        <translation>Soporte: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть справку: в системе не найдена программа для просмотра веб-страниц.
Файл справки: %1</source>
        <translation>No se pudo abrir la ayuda: no se encontró ningún navegador web en el sistema.
Archivo de ayuda: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть папку: в системе не найдена программа для просмотра папок.
Папка: %1</source>
        <translation>No se pudo abrir la carpeta: no se encontró ningún explorador de archivos en el sistema.
Carpeta: %1</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет): %1</source>
        <translation>no es un archivo normal (tubería, dispositivo o socket): %1</translation>
    </message>
    <message>
        <source>«Обрезать» меняет размер способом, выбранным в группе «%1». Способ «%2» не отрезает края: длинная сторона изображения становится равной меньшему из двух чисел, другая сторона меняется в той же пропорции. Изображения меньше заданного размера увеличиваются, если этого требует способ и не включено «%3».</source>
        <translation>«Ajustar» cambia el tamaño con el modo elegido en el grupo «%1». El modo «%2» no recorta: el lado largo de la imagen pasa a medir el menor de los dos números y el otro lado cambia en la misma proporción. Las imágenes más pequeñas que el tamaño indicado se amplían si el modo lo requiere y «%3» no está marcado.</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет)</source>
        <translation>no es un archivo normal (tubería, dispositivo o socket)</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no existe el archivo o la carpeta</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>no queda espacio en el disco</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>cuota de disco superada</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>el disco es de solo lectura</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>una parte de la ruta no es una carpeta</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>demasiados enlaces simbólicos</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>el nombre es demasiado largo</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>el archivo es demasiado grande</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>error de entrada/salida</translation>
    </message>
    <message>
        <source>формат не распознан или файл повреждён</source>
        <translation>formato no reconocido o archivo dañado</translation>
    </message>
    <message>
        <source>данные файла не могут быть тем, что сказано в его заголовке</source>
        <translation>los datos del archivo no pueden ser lo que dice su cabecera</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>memoria insuficiente</translation>
    </message>
    <message>
        <source>изображение слишком велико для этого формата</source>
        <translation>la imagen es demasiado grande para este formato</translation>
    </message>
    <message>
        <source>изображение слишком велико</source>
        <translation>la imagen es demasiado grande</translation>
    </message>
    <message>
        <source>не удалось записать %1: %2</source>
        <translation>no se pudo escribir %1: %2</translation>
    </message>
    <message>
        <source>не удалось прочитать: %1</source>
        <translation>no se pudo leer: %1</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Название набора «%1» не подходит: оно не может быть пустым, «.» или «..», не может содержать «/», переводы строк и другие управляющие символы и не может оканчиваться на «.ini».</source>
        <translation>El nombre de preajuste «%1» no es válido: no puede estar vacío, ser «.» o «..», contener «/», saltos de línea u otros caracteres de control ni terminar en «.ini».</translation>
    </message>
    <message>
        <source>«%1» — встроенный набор, его нельзя заменить. Выберите другое название.</source>
        <translation>«%1» es un preajuste integrado y no se puede reemplazar. Elija otro nombre.</translation>
    </message>
    <message>
        <source>Для веба — 1920, JPG 85</source>
        <translation>Para la web — 1920, JPG 85</translation>
    </message>
    <message>
        <source>Миниатюры — 320</source>
        <translation>Miniaturas — 320</translation>
    </message>
    <message>
        <source>Архив — PNG без потерь</source>
        <translation>Para archivar — PNG sin pérdida</translation>
    </message>
    <message>
        <source>Отправка по почте — 1280, до 500 КБ</source>
        <translation>Para correo — 1280, hasta 500 KB</translation>
    </message>
</context>
<context>
    <name>ResizeChoices</name>
    <message>
        <source>Ширина должна быть целым числом от 1 до %1.</source>
        <translation>El ancho debe ser un número entero de 1 a %1.</translation>
    </message>
    <message>
        <source>Высота должна быть целым числом от 1 до %1.</source>
        <translation>El alto debe ser un número entero de 1 a %1.</translation>
    </message>
    <message>
        <source>Длинная сторона должна быть целым числом от 1 до %1.</source>
        <translation>El lado largo debe ser un número entero de 1 a %1.</translation>
    </message>
    <message>
        <source>Короткая сторона должна быть целым числом от 1 до %1.</source>
        <translation>El lado corto debe ser un número entero de 1 a %1.</translation>
    </message>
    <message>
        <source>Длинная сторона в пикселях, от 1 до %1</source>
        <translation>Lado largo en píxeles, de 1 a %1</translation>
    </message>
    <message>
        <source>Короткая сторона в пикселях, от 1 до %1</source>
        <translation>Lado corto en píxeles, de 1 a %1</translation>
    </message>
    <message>
        <source>Высота в пикселях, от 1 до %1</source>
        <translation>Alto en píxeles, de 1 a %1</translation>
    </message>
    <message>
        <source>Процент от исходного размера, от 1 до %1</source>
        <translation>Porcentaje del tamaño original, de 1 a %1</translation>
    </message>
    <message>
        <source>Ширина в пикселях, от 1 до %1</source>
        <translation>Ancho en píxeles, de 1 a %1</translation>
    </message>
    <message>
        <source>В этом режиме не используется: размер задаёт одно число слева</source>
        <translation>No se usa en este modo: el número de la izquierda fija el tamaño</translation>
    </message>
    <message>
        <source>Процент должен быть целым числом от 1 до %1.</source>
        <translation>El porcentaje debe ser un número entero de 1 a %1.</translation>
    </message>
</context>
<context>
    <name>SizeTargetRules</name>
    <message>
        <source>Размер файла «%1» должен быть целым числом килобайт от 1 до %2 (или пустым — без ограничения).</source>
        <translation>El tamaño de archivo «%1» debe ser un número entero de kilobytes de 1 a %2 (o vacío para no limitarlo).</translation>
    </message>
    <message>
        <source>Ограничение размера файла действует только для форматов JPG, WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или уберите ограничение в настройках.</source>
        <translation>El límite de tamaño solo funciona con JPG, WEBP, AVIF y JPEG XL, pero está seleccionado %1. Elija uno de ellos o quite el límite en los ajustes.</translation>
    </message>
</context>
<context>
    <name>TChoice</name>
    <message>
        <source>Как раньше: длинная сторона</source>
        <translation>Clásico: lado largo</translation>
    </message>
    <message>
        <source>Вписать в размер</source>
        <translation>Encajar en el tamaño</translation>
    </message>
    <message>
        <source>По длинной стороне</source>
        <translation>Por el lado largo</translation>
    </message>
    <message>
        <source>По короткой стороне</source>
        <translation>Por el lado corto</translation>
    </message>
    <message>
        <source>По ширине</source>
        <translation>Por el ancho</translation>
    </message>
    <message>
        <source>По высоте</source>
        <translation>Por el alto</translation>
    </message>
    <message>
        <source>В процентах</source>
        <translation>En porcentaje</translation>
    </message>
    <message>
        <source>Заполнить и обрезать</source>
        <translation>Rellenar y recortar</translation>
    </message>
    <message>
        <source>Вписать с полями</source>
        <translation>Encajar con bordes</translation>
    </message>
    <message>
        <source>Точный размер</source>
        <translation>Tamaño exacto</translation>
    </message>
    <message>
        <source>Сверху слева</source>
        <translation>Arriba a la izquierda</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Сверху справа</source>
        <translation>Arriba a la derecha</translation>
    </message>
    <message>
        <source>Слева</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Справа</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Снизу слева</source>
        <translation>Abajo a la izquierda</translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Снизу справа</source>
        <translation>Abajo a la derecha</translation>
    </message>
    <message>
        <source>Бикубический</source>
        <translation>Bicúbico</translation>
    </message>
    <message>
        <source>Билинейный</source>
        <translation>Bilineal</translation>
    </message>
    <message>
        <source>Ближайший сосед</source>
        <translation>Vecino más próximo</translation>
    </message>
    <message>
        <source>4:2:0 (меньше файл)</source>
        <translation>4:2:0 (archivo menor)</translation>
    </message>
    <message>
        <source>4:4:4 (точнее цвета)</source>
        <translation>4:4:4 (color más fiel)</translation>
    </message>
    <message>
        <source>Без сжатия</source>
        <translation>Sin compresión</translation>
    </message>
</context>
<context>
    <name>TEntriesModel</name>
    <message>
        <source>Ошибка чтения</source>
        <translation>Error de lectura</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Error de escritura</translation>
    </message>
    <message>
        <source>Выполнено! Оригинал изменился и не удалён</source>
        <translation>¡Hecho! El original cambió y no se ha borrado</translation>
    </message>
    <message>
        <source>Список изображений</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Не выполнено</source>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Обработка ...</source>
        <translation>Procesando…</translation>
    </message>
    <message>
        <source>Выполнено!</source>
        <translation>¡Hecho!</translation>
    </message>
    <message>
        <source>Выполнено! Повреждённый оригинал не удалён</source>
        <translation>¡Hecho! Original dañado conservado</translation>
    </message>
    <message>
        <source>Выполнено! JPEG не перепакован: пиксели сохранены без потерь, оригинал не удалён</source>
        <translation>¡Hecho! JPEG no reempaquetado: píxeles guardados sin pérdida, original conservado</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Остановка: дождитесь окончания обработки начатых изображений…</source>
        <translation>Deteniendo: espere a que terminen las imágenes en curso…</translation>
    </message>
    <message>
        <source>Конвертировать в формат</source>
        <translation>Convertir al formato</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Opciones…</translation>
    </message>
    <message>
        <source>Параметры выбранного формата: качество, сжатие, фон вместо прозрачности, дата файлов</source>
        <translation>Opciones del formato elegido: calidad, compresión, fondo en lugar de transparencia, fecha de los archivos</translation>
    </message>
    <message>
        <source>Папка для сохранения</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>Выбрать папку для сохранения</source>
        <translation>Elegir la carpeta de destino</translation>
    </message>
    <message>
        <source>Повернуть изображение</source>
        <translation>Girar imagen</translation>
    </message>
    <message>
        <source>Поворот против часовой стрелки: «90 градусов» — на четверть оборота влево, «270 градусов» — на четверть оборота вправо (по часовой стрелке).</source>
        <translation>El giro es antihorario: «90 grados» es un cuarto de vuelta a la izquierda y «270 grados», un cuarto de vuelta a la derecha (sentido horario).</translation>
    </message>
    <message>
        <source>Не поворачивать</source>
        <translation>No girar</translation>
    </message>
    <message>
        <source>Повернуть на 90 градусов</source>
        <translation>Girar 90 grados</translation>
    </message>
    <message>
        <source>Повернуть на 180 градусов</source>
        <translation>Girar 180 grados</translation>
    </message>
    <message>
        <source>Повернуть на 270 градусов</source>
        <translation>Girar 270 grados</translation>
    </message>
    <message>
        <source>Обрезать изображение</source>
        <translation>Redimensionar</translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Изменение размера</source>
        <translation>Cambio de tamaño</translation>
    </message>
    <message>
        <source>Способ:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Привязка:</source>
        <translation>Anclaje:</translation>
    </message>
    <message>
        <source>Фильтр:</source>
        <translation>Filtro:</translation>
    </message>
    <message>
        <source>Как менять размер; числа — в полях «Обрезать изображение», размер меняется, когда «Обрезать» включено</source>
        <translation>Cómo cambiar el tamaño; los números van en los campos de «Redimensionar» y el tamaño cambia cuando «Ajustar» está marcado</translation>
    </message>
    <message>
        <source>Какую часть изображения оставить, когда лишнее обрезается («Заполнить и обрезать»)</source>
        <translation>Qué parte de la imagen conservar cuando se recorta lo demás («Rellenar y recortar»)</translation>
    </message>
    <message>
        <source>Цвет полей…</source>
        <translation>Color del borde…</translation>
    </message>
    <message>
        <source>Цвет полей вокруг изображения («Вписать с полями»)</source>
        <translation>Color del borde alrededor de la imagen («Encajar con bordes»)</translation>
    </message>
    <message>
        <source>Как пересчитываются точки: Lanczos — самый чёткий, ближайший сосед — без сглаживания (для пиксельной графики)</source>
        <translation>Cómo se recalculan los píxeles: Lanczos es el más nítido; vecino más próximo no suaviza (para pixel art)</translation>
    </message>
    <message>
        <source>Не увеличивать</source>
        <translation>No ampliar</translation>
    </message>
    <message>
        <source>Изображения меньше заданного размера остаются как есть</source>
        <translation>Las imágenes menores que el tamaño indicado se quedan como están</translation>
    </message>
    <message>
        <source>Повысить резкость</source>
        <translation>Enfocar</translation>
    </message>
    <message>
        <source>Слегка повысить резкость после сильного уменьшения</source>
        <translation>Enfocar ligeramente tras una reducción fuerte</translation>
    </message>
    <message>
        <source>Линейный свет</source>
        <translation>Luz lineal</translation>
    </message>
    <message>
        <source>Уменьшать с учётом гаммы: мелкие светлые детали и тонкие линии не темнеют</source>
        <translation>Reducir teniendo en cuenta la gamma: los detalles claros pequeños y las líneas finas no se oscurecen</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Конвертировать</source>
        <translation>&amp;Convertir</translation>
    </message>
    <message>
        <source>&amp;Добавить файлы</source>
        <translation>&amp;Añadir archivos</translation>
    </message>
    <message>
        <source>&amp;Удалить файлы</source>
        <translation>&amp;Quitar archivos</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Опции</source>
        <translation>&amp;Opciones</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Ajustes</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Домашняя страница</source>
        <translation>&amp;Sitio web</translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation>&amp;Escribir un correo</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>A&amp;cerca de</translation>
    </message>
    <message>
        <source>Завершение работы: дождитесь окончания обработки начатых изображений…</source>
        <translation>Cerrando: espere a que terminen las imágenes en curso…</translation>
    </message>
    <message>
        <source>Изображения сохраняются рядом с исходными файлами. Чтобы сохранять их в эту папку, выберите папку кнопкой «...» или включите «Сохранять изображения в указанную папку» в настройках (Ctrl+P).</source>
        <translation>Las imágenes se guardan junto a los archivos de origen. Para guardarlas en esta carpeta, elija una carpeta con el botón «...» o active «Guardar las imágenes en la carpeta elegida» en los ajustes (Ctrl+P).</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения...</source>
        <translation>Elija la carpeta de destino</translation>
    </message>
    <message>
        <source>Цвет полей</source>
        <translation>Color del borde</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Нельзя удалять файлы, пока идёт конвертация!</source>
        <translation>¡No se pueden quitar archivos mientras se convierte!</translation>
    </message>
    <message>
        <source>Сначала добавьте файлы!</source>
        <translation>¡Añada archivos primero!</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения файлов!</source>
        <translation>¡Elija una carpeta donde guardar los archivos!</translation>
    </message>
    <message>
        <source>Выбранной папки для сохранения файлов не существует!</source>
        <translation>¡La carpeta de destino elegida no existe!</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>Не найден файл помощи!</source>
        <translation>¡No se encontró el archivo de ayuda!</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>Acerca de Quarvel</translation>
    </message>
    <message>
        <source>ключ «%1»</source>
        <translation>clave «%1»</translation>
    </message>
    <message>
        <source>и ещё %1</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>В файле набора %1 не всё прочитано; эти значения взяты по умолчанию:
%2</source>
        <translation>El archivo de preajuste %1 no se pudo leer por completo; estos valores quedaron con su valor predeterminado:
%2</translation>
    </message>
    <message>
        <source>Набор настроек</source>
        <translation>Preajuste</translation>
    </message>
    <message>
        <source>Выбор набора задаёт формат, его параметры, поворот, размер, папку и прочие настройки конвертации</source>
        <translation>El preajuste elegido fija el formato, sus opciones, el giro, el tamaño, la carpeta y los demás ajustes de conversión</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Guardar como…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Importar…</translation>
    </message>
    <message>
        <source>Записать настройки, показанные сейчас, в файл набора</source>
        <translation>Guardar los ajustes mostrados ahora en un archivo de preajuste</translation>
    </message>
    <message>
        <source>Добавить набор из файла</source>
        <translation>Añadir un preajuste desde un archivo</translation>
    </message>
    <message>
        <source>&amp;Добавить в меню файлового менеджера</source>
        <translation>Añadir al &amp;menú del gestor de archivos</translation>
    </message>
    <message>
        <source>(не выбран)</source>
        <translation>(ninguno)</translation>
    </message>
    <message>
        <source>%1 (изменён)</source>
        <translation>%1 (modificado)</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор «%1» из файла %2.</source>
        <translation>No se pudo leer el preajuste «%1» del archivo %2.</translation>
    </message>
    <message>
        <source>Сохранить набор настроек</source>
        <translation>Guardar preajuste</translation>
    </message>
    <message>
        <source>Название набора:</source>
        <translation>Nombre del preajuste:</translation>
    </message>
    <message>
        <source>Не удалось сохранить набор «%1» в папку %2.</source>
        <translation>No se pudo guardar el preajuste «%1» en la carpeta %2.</translation>
    </message>
    <message>
        <source>Не удалось удалить набор «%1».</source>
        <translation>No se pudo eliminar el preajuste «%1».</translation>
    </message>
    <message>
        <source>Экспорт набора настроек</source>
        <translation>Exportar preajuste</translation>
    </message>
    <message>
        <source>Наборы настроек (*.ini)</source>
        <translation>Preajustes (*.ini)</translation>
    </message>
    <message>
        <source>Не удалось записать набор в файл %1.</source>
        <translation>No se pudo escribir el preajuste en el archivo %1.</translation>
    </message>
    <message>
        <source>Импорт набора настроек</source>
        <translation>Importar preajuste</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор из файла %1.</source>
        <translation>No se pudo leer ningún preajuste del archivo %1.</translation>
    </message>
    <message>
        <source>Набор «%1» уже есть. Выберите другое название.</source>
        <translation>Ya existe un preajuste «%1». Elija otro nombre.</translation>
    </message>
    <message>
        <source>Не удалось записать %1: пункты меню файлового менеджера добавлены не все.</source>
        <translation>No se pudo escribir %1: no se añadieron todas las entradas del menú del gestor de archivos.</translation>
    </message>
    <message>
        <source>Наборы настроек добавлены в меню файловых менеджеров: Nautilus (Сценарии → Quarvel), Thunar (пункты «Quarvel → …»), Dolphin и Nemo (ваши наборы; встроенные приходят с установкой программы). После нового набора выберите этот пункт ещё раз.</source>
        <translation>Los preajustes se han añadido a los menús de los gestores de archivos: Nautilus (Scripts → Quarvel), Thunar (entradas «Quarvel → …»), Dolphin y Nemo (sus propios preajustes; los integrados vienen con la instalación del programa). Después de crear un preajuste nuevo, vuelva a elegir esta opción.</translation>
    </message>
    <message>
        <source>Без набора: настройки остаются такими, как показаны; их можно сохранить как новый набор</source>
        <translation>Sin preajuste: los ajustes se quedan como se muestran; pueden guardarse como un preajuste nuevo</translation>
    </message>
    <message>
        <source>Удалить набор настроек «%1»? Файл набора будет удалён.</source>
        <translation>¿Eliminar el preajuste «%1»? Su archivo se eliminará.</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Настройки программы</source>
        <translation>Ajustes del programa</translation>
    </message>
    <message>
        <source>Запускать автоматически при старте операционной системы</source>
        <translation>Iniciar automáticamente al arrancar el sistema</translation>
    </message>
    <message>
        <source>Сохранять изображения в указанную папку</source>
        <translation>Guardar las imágenes en la carpeta elegida</translation>
    </message>
    <message>
        <source>Удалять оригинальные изображения после конвертации</source>
        <translation>Borrar las imágenes originales tras convertir</translation>
    </message>
    <message>
        <source>Открывать папку с изображениями после конвертации</source>
        <translation>Abrir la carpeta de imágenes tras convertir</translation>
    </message>
    <message>
        <source>Удалять метаданные (EXIF, GPS) из изображений</source>
        <translation>Quitar metadatos (EXIF, GPS) de las imágenes</translation>
    </message>
    <message>
        <source>RAW: брать встроенное превью камеры, когда его хватает</source>
        <translation>RAW: usar la vista previa de la cámara si basta</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Оставлять оригинал, если он меньше результата</source>
        <translation>Conservar el original si es menor que el resultado</translation>
    </message>
    <message>
        <source>Размер файла не больше, КБ:</source>
        <translation>Tamaño máximo del archivo, KB:</translation>
    </message>
    <message>
        <source>Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором файл не больше этого размера. Пусто — без ограничения.</source>
        <translation>Para JPG, WebP, AVIF y JPEG XL: la mayor calidad con la que el archivo no supera este tamaño. Vacío: sin límite.</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>TFormatOptions</name>
    <message>
        <source>Фон вместо прозрачности</source>
        <translation>Fondo en lugar de transparencia</translation>
    </message>
    <message>
        <source>Параметры формата %1</source>
        <translation>Opciones del formato %1</translation>
    </message>
    <message>
        <source>У формата BMP нет параметров: изображение записывается без потерь и без сжатия.</source>
        <translation>El formato BMP no tiene opciones: la imagen se escribe sin pérdida y sin compresión.</translation>
    </message>
    <message>
        <source>У формата %1 в этом окне нет параметров.</source>
        <translation>El formato %1 no tiene opciones en esta ventana.</translation>
    </message>
    <message>
        <source>Чем выше, тем лучше изображение и больше файл</source>
        <translation>Cuanto más alto, mejor imagen y mayor archivo</translation>
    </message>
    <message>
        <source>Качество (1–100):</source>
        <translation>Calidad (1–100):</translation>
    </message>
    <message>
        <source>Цветовая субдискретизация:</source>
        <translation>Submuestreo de color:</translation>
    </message>
    <message>
        <source>4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью</source>
        <translation>4:2:0 guarda el color a media resolución (normalmente no se nota), 4:4:4 completo</translation>
    </message>
    <message>
        <source>Прогрессивный JPEG</source>
        <translation>JPEG progresivo</translation>
    </message>
    <message>
        <source>Изображение загружается в браузере постепенно, от грубого к чёткому</source>
        <translation>La imagen se carga poco a poco en el navegador, de tosca a nítida</translation>
    </message>
    <message>
        <source>Уровень сжатия (0–12):</source>
        <translation>Nivel de compresión (0–12):</translation>
    </message>
    <message>
        <source>0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество изображения от уровня не зависит.</source>
        <translation>0: sin compresión, rápido; 12: archivo más pequeño, lento. El nivel no afecta a la calidad de la imagen.</translation>
    </message>
    <message>
        <source>Сжатие:</source>
        <translation>Compresión:</translation>
    </message>
    <message>
        <source>Без потерь (lossless)</source>
        <translation>Sin pérdida (lossless)</translation>
    </message>
    <message>
        <source>Точная копия пикселей; качество тогда задаёт усилие сжатия</source>
        <translation>Copia exacta de los píxeles; la calidad fija entonces el esfuerzo de compresión</translation>
    </message>
    <message>
        <source>Сглаживать переходы (дизеринг)</source>
        <translation>Suavizar degradados (tramado)</translation>
    </message>
    <message>
        <source>GIF хранит до 256 цветов: с дизерингом плавные переходы передаются точками, без него — ровными полосами</source>
        <translation>GIF guarda hasta 256 colores: con tramado los degradados se forman con puntos; sin él, con bandas lisas</translation>
    </message>
    <message>
        <source>Качество (0–100):</source>
        <translation>Calidad (0–100):</translation>
    </message>
    <message>
        <source>Скорость (0 — медленно, файл меньше; 10 — быстро):</source>
        <translation>Velocidad (0: lenta, archivo menor; 10: rápida):</translation>
    </message>
    <message>
        <source>Медленное сжатие даёт файл чуть меньше при том же качестве; на качество изображения скорость почти не влияет</source>
        <translation>Una compresión más lenta da un archivo algo menor con la misma calidad; la velocidad apenas influye en la calidad</translation>
    </message>
    <message>
        <source>Расстояние (0,1–15; 1 — без видимых потерь):</source>
        <translation>Distancia (0,1–15; 1: sin pérdida visible):</translation>
    </message>
    <message>
        <source>Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл</source>
        <translation>Diferencia admitida con el original: cuanto menor, mejor imagen y mayor archivo</translation>
    </message>
    <message>
        <source>Усилие (1–9):</source>
        <translation>Esfuerzo (1–9):</translation>
    </message>
    <message>
        <source>1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит.</source>
        <translation>1: rápido; 9: lento, archivo menor. El esfuerzo no afecta a la calidad.</translation>
    </message>
    <message>
        <source>Без потерь</source>
        <translation>Sin pérdida</translation>
    </message>
    <message>
        <source>Точная копия пикселей; расстояние тогда не действует</source>
        <translation>Copia exacta de los píxeles; la distancia deja de aplicarse</translation>
    </message>
    <message>
        <source>Файлы JPEG переупаковывать без потерь</source>
        <translation>Reempaquetar los JPEG sin pérdida</translation>
    </message>
    <message>
        <source>JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл обычно меньше исходного, и исходный JPEG из него восстановим)</source>
        <translation>Un JPEG sin cambio de tamaño ni giro se guarda en JPEG XL sin pérdida (el archivo suele ser menor que el original y el JPEG original puede recuperarse de él)</translation>
    </message>
    <message>
        <source>Фон вместо прозрачности:</source>
        <translation>Fondo en lugar de transparencia:</translation>
    </message>
    <message>
        <source>Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF хранит только полностью прозрачные точки</source>
        <translation>Las zonas transparentes se rellenan con este color: JPG no tiene transparencia y GIF solo guarda píxeles totalmente transparentes</translation>
    </message>
    <message>
        <source>Сохранять дату файлов</source>
        <translation>Conservar la fecha de los archivos</translation>
    </message>
    <message>
        <source>Результат получает дату изменения исходного файла (для всех форматов)</source>
        <translation>El resultado recibe la fecha de modificación del archivo de origen (todos los formatos)</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
