<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="ru">
<context>
    <name>BatchView</name>
    <message>
        <source>Оставлен оригинал: он меньше сконвертированного</source>
        <translation>Original conservé : il est plus petit que l’image convertie</translation>
    </message>
    <message>
        <source>Качество %1 — наибольшее, при котором файл не больше заданного размера</source>
        <translation>Qualité %1 : la plus haute pour laquelle le fichier respecte la taille limite</translation>
    </message>
</context>
<context>
    <name>FileManagerMenus</name>
    <message>
        <source>Открыть в окне</source>
        <translation>Ouvrir dans la fenêtre</translation>
    </message>
</context>
<context>
    <name>MainWindowRules</name>
    <message>
        <source>Не добавлено файлов неизвестного формата: %1</source>
        <translation>Fichiers de format inconnu non ajoutés : %1</translation>
    </message>
    <message>
        <source>нет такого файла: %1</source>
        <translation>fichier introuvable : %1</translation>
    </message>
    <message>
        <source>запущенная программа не отвечает, файлы не переданы</source>
        <translation>le programme déjà ouvert ne répond pas, les fichiers n’ont pas été transmis</translation>
    </message>
    <message>
        <source>Все изображения</source>
        <translation>Toutes les images</translation>
    </message>
    <message>
        <source>Всего: %1</source>
        <translation>Total : %1</translation>
    </message>
    <message>
        <source>Обработано: %1 \ %2</source>
        <translation>Traités : %1 sur %2</translation>
    </message>
    <message>
        <source>Остановлено. Выполнено: %1 из %2</source>
        <translation>Arrêté. Convertis : %1 sur %2</translation>
    </message>
    <message>
        <source>, с ошибками: %1</source>
        <translation>, en échec : %1</translation>
    </message>
    <message>
        <source>Выполнено с ошибками: %1</source>
        <translation>Terminé avec des erreurs : %1</translation>
    </message>
    <message>
        <source>Успешно выполнено!</source>
        <translation>Terminé avec succès !</translation>
    </message>
    <message>
        <source> и </source>
        <translation> et </translation>
    </message>
    <message>
        <source>Программа для удобной и быстрой конвертации изображений</source>
        <translation>Convertit vos images simplement et rapidement</translation>
    </message>
    <message>
        <source>Читает: %1</source>
        <translation>Lit : %1</translation>
    </message>
    <message>
        <source>Записывает: %1</source>
        <translation>Écrit : %1</translation>
    </message>
    <message>
        <source>Метаданные (EXIF, IPTC, XMP) переносятся в %1, если в настройках не включено «Удалять метаданные (EXIF, GPS) из изображений».</source>
        <translation>Les métadonnées (EXIF, IPTC, XMP) sont reprises dans %1, sauf si « Supprimer les métadonnées (EXIF, GPS) des images » est activé dans les paramètres.</translation>
    </message>
    <message>
        <source>Домашняя страница: %1</source>
        <translation>Site web : %1</translation>
    </message>
    <message>
        <source>Поддержка: %1</source>
        <translation>Assistance : %1</translation>
    </message>
    <message>
        <source>Не удалось открыть справку: в системе не найдена программа для просмотра веб-страниц.
Файл справки: %1</source>
        <translation>Impossible d’ouvrir l’aide : aucun navigateur web n’a été trouvé sur le système.
Fichier d’aide : %1</translation>
    </message>
    <message>
        <source>Не удалось открыть папку: в системе не найдена программа для просмотра папок.
Папка: %1</source>
        <translation>Impossible d’ouvrir le dossier : aucun gestionnaire de fichiers n’a été trouvé sur le système.
Dossier : %1</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет): %1</source>
        <translation>pas un fichier ordinaire (tube, périphérique ou socket) : %1</translation>
    </message>
    <message>
        <source>«Обрезать» меняет размер способом, выбранным в группе «%1». Способ «%2» не отрезает края: длинная сторона изображения становится равной меньшему из двух чисел, другая сторона меняется в той же пропорции. Изображения меньше заданного размера увеличиваются, если этого требует способ и не включено «%3».</source>
        <translation>« Ajuster » change la taille selon le mode choisi dans le groupe « %1 ». Le mode « %2 » ne rogne pas : le grand côté de l’image prend la plus petite des deux valeurs, l’autre côté suit proportionnellement. Les images plus petites que la taille donnée sont agrandies si le mode le demande et que « %3 » n’est pas coché.</translation>
    </message>
    <message>
        <source>не обычный файл (канал, устройство или сокет)</source>
        <translation>pas un fichier ordinaire (tube, périphérique ou socket)</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>fichier ou dossier introuvable</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>accès refusé</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>plus d’espace sur le disque</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>quota de disque dépassé</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>le disque est en lecture seule</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>c’est un dossier</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>une partie du chemin n’est pas un dossier</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>trop de liens symboliques</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>le nom est trop long</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>le fichier est trop volumineux</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>erreur d’entrée/sortie</translation>
    </message>
    <message>
        <source>формат не распознан или файл повреждён</source>
        <translation>format non reconnu ou fichier endommagé</translation>
    </message>
    <message>
        <source>данные файла не могут быть тем, что сказано в его заголовке</source>
        <translation>les données du fichier ne peuvent pas être ce que dit son en-tête</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>изображение слишком велико для этого формата</source>
        <translation>l’image est trop grande pour ce format</translation>
    </message>
    <message>
        <source>изображение слишком велико</source>
        <translation>l’image est trop grande</translation>
    </message>
    <message>
        <source>не удалось записать %1: %2</source>
        <translation>impossible d’écrire %1 : %2</translation>
    </message>
    <message>
        <source>не удалось прочитать: %1</source>
        <translation>lecture impossible : %1</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Название набора «%1» не подходит: оно не может быть пустым, «.» или «..», не может содержать «/», переводы строк и другие управляющие символы и не может оканчиваться на «.ini».</source>
        <translation>Le nom de préréglage « %1 » ne convient pas : il ne peut être ni vide, ni « . » ou « .. », ni contenir « / », des sauts de ligne ou d’autres caractères de contrôle, ni se terminer par « .ini ».</translation>
    </message>
    <message>
        <source>«%1» — встроенный набор, его нельзя заменить. Выберите другое название.</source>
        <translation>« %1 » est un préréglage intégré et ne peut pas être remplacé. Choisissez un autre nom.</translation>
    </message>
    <message>
        <source>Для веба — 1920, JPG 85</source>
        <translation>Pour le web — 1920, JPG 85</translation>
    </message>
    <message>
        <source>Миниатюры — 320</source>
        <translation>Miniatures — 320</translation>
    </message>
    <message>
        <source>Архив — PNG без потерь</source>
        <translation>Archive — PNG sans perte</translation>
    </message>
    <message>
        <source>Отправка по почте — 1280, до 500 КБ</source>
        <translation>Pour l’e-mail — 1280, 500 Ko max</translation>
    </message>
</context>
<context>
    <name>ResizeChoices</name>
    <message>
        <source>Ширина должна быть целым числом от 1 до %1.</source>
        <translation>La largeur doit être un nombre entier de 1 à %1.</translation>
    </message>
    <message>
        <source>Высота должна быть целым числом от 1 до %1.</source>
        <translation>La hauteur doit être un nombre entier de 1 à %1.</translation>
    </message>
    <message>
        <source>Длинная сторона должна быть целым числом от 1 до %1.</source>
        <translation>Le grand côté doit être un nombre entier de 1 à %1.</translation>
    </message>
    <message>
        <source>Короткая сторона должна быть целым числом от 1 до %1.</source>
        <translation>Le petit côté doit être un nombre entier de 1 à %1.</translation>
    </message>
    <message>
        <source>Длинная сторона в пикселях, от 1 до %1</source>
        <translation>Grand côté en pixels, de 1 à %1</translation>
    </message>
    <message>
        <source>Короткая сторона в пикселях, от 1 до %1</source>
        <translation>Petit côté en pixels, de 1 à %1</translation>
    </message>
    <message>
        <source>Высота в пикселях, от 1 до %1</source>
        <translation>Hauteur en pixels, de 1 à %1</translation>
    </message>
    <message>
        <source>Процент от исходного размера, от 1 до %1</source>
        <translation>Pourcentage de la taille d’origine, de 1 à %1</translation>
    </message>
    <message>
        <source>Ширина в пикселях, от 1 до %1</source>
        <translation>Largeur en pixels, de 1 à %1</translation>
    </message>
    <message>
        <source>В этом режиме не используется: размер задаёт одно число слева</source>
        <translation>Inutilisé dans ce mode : la valeur de gauche fixe la taille</translation>
    </message>
    <message>
        <source>Процент должен быть целым числом от 1 до %1.</source>
        <translation>Le pourcentage doit être un nombre entier de 1 à %1.</translation>
    </message>
</context>
<context>
    <name>SizeTargetRules</name>
    <message>
        <source>Размер файла «%1» должен быть целым числом килобайт от 1 до %2 (или пустым — без ограничения).</source>
        <translation>La taille de fichier « %1 » doit être un nombre entier de kilo-octets de 1 à %2 (ou vide pour aucune limite).</translation>
    </message>
    <message>
        <source>Ограничение размера файла действует только для форматов JPG, WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или уберите ограничение в настройках.</source>
        <translation>La limite de taille ne s’applique qu’aux formats JPG, WEBP, AVIF et JPEG XL, or %1 est sélectionné. Choisissez l’un d’eux ou retirez la limite dans les paramètres.</translation>
    </message>
</context>
<context>
    <name>TChoice</name>
    <message>
        <source>Как раньше: длинная сторона</source>
        <translation>Classique : grand côté</translation>
    </message>
    <message>
        <source>Вписать в размер</source>
        <translation>Ajuster à la taille</translation>
    </message>
    <message>
        <source>По длинной стороне</source>
        <translation>Selon le grand côté</translation>
    </message>
    <message>
        <source>По короткой стороне</source>
        <translation>Selon le petit côté</translation>
    </message>
    <message>
        <source>По ширине</source>
        <translation>Selon la largeur</translation>
    </message>
    <message>
        <source>По высоте</source>
        <translation>Selon la hauteur</translation>
    </message>
    <message>
        <source>В процентах</source>
        <translation>En pourcentage</translation>
    </message>
    <message>
        <source>Заполнить и обрезать</source>
        <translation>Remplir et rogner</translation>
    </message>
    <message>
        <source>Вписать с полями</source>
        <translation>Ajuster avec marges</translation>
    </message>
    <message>
        <source>Точный размер</source>
        <translation>Taille exacte</translation>
    </message>
    <message>
        <source>Сверху слева</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>En haut</translation>
    </message>
    <message>
        <source>Сверху справа</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Слева</source>
        <translation>À gauche</translation>
    </message>
    <message>
        <source>По центру</source>
        <translation>Au centre</translation>
    </message>
    <message>
        <source>Справа</source>
        <translation>À droite</translation>
    </message>
    <message>
        <source>Снизу слева</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation>En bas</translation>
    </message>
    <message>
        <source>Снизу справа</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>Бикубический</source>
        <translation>Bicubique</translation>
    </message>
    <message>
        <source>Билинейный</source>
        <translation>Bilinéaire</translation>
    </message>
    <message>
        <source>Ближайший сосед</source>
        <translation>Plus proche voisin</translation>
    </message>
    <message>
        <source>4:2:0 (меньше файл)</source>
        <translation>4:2:0 (fichier plus petit)</translation>
    </message>
    <message>
        <source>4:4:4 (точнее цвета)</source>
        <translation>4:4:4 (couleurs plus fidèles)</translation>
    </message>
    <message>
        <source>Без сжатия</source>
        <translation>Aucune</translation>
    </message>
</context>
<context>
    <name>TEntriesModel</name>
    <message>
        <source>Ошибка чтения</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Erreur d’écriture</translation>
    </message>
    <message>
        <source>Выполнено! Оригинал изменился и не удалён</source>
        <translation>Terminé ! L’original a changé et n’a pas été supprimé</translation>
    </message>
    <message>
        <source>Список изображений</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Не выполнено</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Обработка ...</source>
        <translation>En cours…</translation>
    </message>
    <message>
        <source>Выполнено!</source>
        <translation>Terminé !</translation>
    </message>
    <message>
        <source>Выполнено! Повреждённый оригинал не удалён</source>
        <translation>Terminé ! Original endommagé conservé</translation>
    </message>
    <message>
        <source>Выполнено! JPEG не перепакован: пиксели сохранены без потерь, оригинал не удалён</source>
        <translation>Terminé ! JPEG non réempaqueté : pixels gardés sans perte, original conservé</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Остановка: дождитесь окончания обработки начатых изображений…</source>
        <translation>Arrêt : patientez jusqu’à la fin des images en cours…</translation>
    </message>
    <message>
        <source>Конвертировать в формат</source>
        <translation>Convertir au format</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Options…</translation>
    </message>
    <message>
        <source>Параметры выбранного формата: качество, сжатие, фон вместо прозрачности, дата файлов</source>
        <translation>Options du format choisi : qualité, compression, fond à la place de la transparence, date des fichiers</translation>
    </message>
    <message>
        <source>Папка для сохранения</source>
        <translation>Dossier de destination</translation>
    </message>
    <message>
        <source>Выбрать папку для сохранения</source>
        <translation>Choisir le dossier de destination</translation>
    </message>
    <message>
        <source>Повернуть изображение</source>
        <translation>Rotation de l’image</translation>
    </message>
    <message>
        <source>Поворот против часовой стрелки: «90 градусов» — на четверть оборота влево, «270 градусов» — на четверть оборота вправо (по часовой стрелке).</source>
        <translation>La rotation se fait dans le sens antihoraire : « 90 degrés » fait un quart de tour vers la gauche, « 270 degrés » un quart de tour vers la droite (sens horaire).</translation>
    </message>
    <message>
        <source>Не поворачивать</source>
        <translation>Pas de rotation</translation>
    </message>
    <message>
        <source>Повернуть на 90 градусов</source>
        <translation>Rotation de 90 degrés</translation>
    </message>
    <message>
        <source>Повернуть на 180 градусов</source>
        <translation>Rotation de 180 degrés</translation>
    </message>
    <message>
        <source>Повернуть на 270 градусов</source>
        <translation>Rotation de 270 degrés</translation>
    </message>
    <message>
        <source>Обрезать изображение</source>
        <translation>Redimensionner</translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>Изменение размера</source>
        <translation>Redimensionnement</translation>
    </message>
    <message>
        <source>Способ:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Привязка:</source>
        <translation>Ancrage :</translation>
    </message>
    <message>
        <source>Фильтр:</source>
        <translation>Filtre :</translation>
    </message>
    <message>
        <source>Как менять размер; числа — в полях «Обрезать изображение», размер меняется, когда «Обрезать» включено</source>
        <translation>Comment redimensionner ; les valeurs se saisissent sous « Redimensionner », la taille change quand « Ajuster » est coché</translation>
    </message>
    <message>
        <source>Какую часть изображения оставить, когда лишнее обрезается («Заполнить и обрезать»)</source>
        <translation>Quelle partie de l’image garder quand le reste est rogné (« Remplir et rogner »)</translation>
    </message>
    <message>
        <source>Цвет полей…</source>
        <translation>Couleur des marges…</translation>
    </message>
    <message>
        <source>Цвет полей вокруг изображения («Вписать с полями»)</source>
        <translation>Couleur des marges autour de l’image (« Ajuster avec marges »)</translation>
    </message>
    <message>
        <source>Как пересчитываются точки: Lanczos — самый чёткий, ближайший сосед — без сглаживания (для пиксельной графики)</source>
        <translation>Comment les pixels sont recalculés : Lanczos est le plus net, plus proche voisin ne lisse pas (pour le pixel art)</translation>
    </message>
    <message>
        <source>Не увеличивать</source>
        <translation>Ne pas agrandir</translation>
    </message>
    <message>
        <source>Изображения меньше заданного размера остаются как есть</source>
        <translation>Les images plus petites que la taille donnée restent telles quelles</translation>
    </message>
    <message>
        <source>Повысить резкость</source>
        <translation>Accentuer</translation>
    </message>
    <message>
        <source>Слегка повысить резкость после сильного уменьшения</source>
        <translation>Accentuer légèrement la netteté après une forte réduction</translation>
    </message>
    <message>
        <source>Линейный свет</source>
        <translation>Lumière linéaire</translation>
    </message>
    <message>
        <source>Уменьшать с учётом гаммы: мелкие светлые детали и тонкие линии не темнеют</source>
        <translation>Réduire en tenant compte du gamma : les petits détails clairs et les lignes fines ne s’assombrissent pas</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Конвертировать</source>
        <translation>&amp;Convertir</translation>
    </message>
    <message>
        <source>&amp;Добавить файлы</source>
        <translation>&amp;Ajouter des fichiers</translation>
    </message>
    <message>
        <source>&amp;Удалить файлы</source>
        <translation>&amp;Retirer des fichiers</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Опции</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Домашняя страница</source>
        <translation>&amp;Site web</translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation>&amp;Écrire un e-mail</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Завершение работы: дождитесь окончания обработки начатых изображений…</source>
        <translation>Fermeture : patientez jusqu’à la fin des images en cours…</translation>
    </message>
    <message>
        <source>Изображения сохраняются рядом с исходными файлами. Чтобы сохранять их в эту папку, выберите папку кнопкой «...» или включите «Сохранять изображения в указанную папку» в настройках (Ctrl+P).</source>
        <translation>Les images sont enregistrées à côté des fichiers sources. Pour les enregistrer dans ce dossier, choisissez un dossier avec le bouton « ... » ou activez « Enregistrer les images dans le dossier choisi » dans les paramètres (Ctrl+P).</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения...</source>
        <translation>Choisissez le dossier de destination</translation>
    </message>
    <message>
        <source>Цвет полей</source>
        <translation>Couleur des marges</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Ajouter des fichiers</translation>
    </message>
    <message>
        <source>Нельзя удалять файлы, пока идёт конвертация!</source>
        <translation>Impossible de retirer des fichiers pendant la conversion !</translation>
    </message>
    <message>
        <source>Сначала добавьте файлы!</source>
        <translation>Ajoutez d’abord des fichiers !</translation>
    </message>
    <message>
        <source>Выберите папку для сохранения файлов!</source>
        <translation>Choisissez un dossier où enregistrer les fichiers !</translation>
    </message>
    <message>
        <source>Выбранной папки для сохранения файлов не существует!</source>
        <translation>Le dossier de destination choisi n’existe pas !</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Не найден файл помощи!</source>
        <translation>Fichier d’aide introuvable !</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>À propos de Quarvel</translation>
    </message>
    <message>
        <source>ключ «%1»</source>
        <translation>clé « %1 »</translation>
    </message>
    <message>
        <source>и ещё %1</source>
        <translation>et %1 autres</translation>
    </message>
    <message>
        <source>В файле набора %1 не всё прочитано; эти значения взяты по умолчанию:
%2</source>
        <translation>Le fichier de préréglage %1 n’a pas pu être lu entièrement ; ces valeurs ont été remises par défaut :
%2</translation>
    </message>
    <message>
        <source>Набор настроек</source>
        <translation>Préréglage</translation>
    </message>
    <message>
        <source>Выбор набора задаёт формат, его параметры, поворот, размер, папку и прочие настройки конвертации</source>
        <translation>Le préréglage choisi fixe le format, ses options, la rotation, la taille, le dossier et les autres paramètres de conversion</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Enregistrer sous…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Exporter…</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Importer…</translation>
    </message>
    <message>
        <source>Записать настройки, показанные сейчас, в файл набора</source>
        <translation>Enregistrer les paramètres affichés dans un fichier de préréglage</translation>
    </message>
    <message>
        <source>Добавить набор из файла</source>
        <translation>Ajouter un préréglage depuis un fichier</translation>
    </message>
    <message>
        <source>&amp;Добавить в меню файлового менеджера</source>
        <translation>&amp;Ajouter au menu du gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>(не выбран)</source>
        <translation>(aucun)</translation>
    </message>
    <message>
        <source>%1 (изменён)</source>
        <translation>%1 (modifié)</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор «%1» из файла %2.</source>
        <translation>Impossible de lire le préréglage « %1 » depuis le fichier %2.</translation>
    </message>
    <message>
        <source>Сохранить набор настроек</source>
        <translation>Enregistrer le préréglage</translation>
    </message>
    <message>
        <source>Название набора:</source>
        <translation>Nom du préréglage :</translation>
    </message>
    <message>
        <source>Не удалось сохранить набор «%1» в папку %2.</source>
        <translation>Impossible d’enregistrer le préréglage « %1 » dans le dossier %2.</translation>
    </message>
    <message>
        <source>Не удалось удалить набор «%1».</source>
        <translation>Impossible de supprimer le préréglage « %1 ».</translation>
    </message>
    <message>
        <source>Экспорт набора настроек</source>
        <translation>Exporter le préréglage</translation>
    </message>
    <message>
        <source>Наборы настроек (*.ini)</source>
        <translation>Préréglages (*.ini)</translation>
    </message>
    <message>
        <source>Не удалось записать набор в файл %1.</source>
        <translation>Impossible d’écrire le préréglage dans le fichier %1.</translation>
    </message>
    <message>
        <source>Импорт набора настроек</source>
        <translation>Importer un préréglage</translation>
    </message>
    <message>
        <source>Не удалось прочитать набор из файла %1.</source>
        <translation>Impossible de lire un préréglage depuis le fichier %1.</translation>
    </message>
    <message>
        <source>Набор «%1» уже есть. Выберите другое название.</source>
        <translation>Le préréglage « %1 » existe déjà. Choisissez un autre nom.</translation>
    </message>
    <message>
        <source>Не удалось записать %1: пункты меню файлового менеджера добавлены не все.</source>
        <translation>Impossible d’écrire %1 : les entrées de menu du gestionnaire de fichiers n’ont pas toutes été ajoutées.</translation>
    </message>
    <message>
        <source>Наборы настроек добавлены в меню файловых менеджеров: Nautilus (Сценарии → Quarvel), Thunar (пункты «Quarvel → …»), Dolphin и Nemo (ваши наборы; встроенные приходят с установкой программы). После нового набора выберите этот пункт ещё раз.</source>
        <translation>Les préréglages ont été ajoutés aux menus des gestionnaires de fichiers : Nautilus (Scripts → Quarvel), Thunar (entrées « Quarvel → … »), Dolphin et Nemo (vos propres préréglages ; les préréglages intégrés sont installés avec le programme). Après avoir créé un nouveau préréglage, choisissez de nouveau cette commande.</translation>
    </message>
    <message>
        <source>Без набора: настройки остаются такими, как показаны; их можно сохранить как новый набор</source>
        <translation>Aucun préréglage : les réglages restent tels qu’affichés ; ils peuvent être enregistrés comme nouveau préréglage</translation>
    </message>
    <message>
        <source>Удалить набор настроек «%1»? Файл набора будет удалён.</source>
        <translation>Supprimer le préréglage « %1 » ? Son fichier sera supprimé.</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Настройки программы</source>
        <translation>Paramètres du programme</translation>
    </message>
    <message>
        <source>Запускать автоматически при старте операционной системы</source>
        <translation>Lancer automatiquement au démarrage du système</translation>
    </message>
    <message>
        <source>Сохранять изображения в указанную папку</source>
        <translation>Enregistrer les images dans le dossier choisi</translation>
    </message>
    <message>
        <source>Удалять оригинальные изображения после конвертации</source>
        <translation>Supprimer les images d’origine après la conversion</translation>
    </message>
    <message>
        <source>Открывать папку с изображениями после конвертации</source>
        <translation>Ouvrir le dossier des images après la conversion</translation>
    </message>
    <message>
        <source>Удалять метаданные (EXIF, GPS) из изображений</source>
        <translation>Supprimer les métadonnées (EXIF, GPS) des images</translation>
    </message>
    <message>
        <source>RAW: брать встроенное превью камеры, когда его хватает</source>
        <translation>RAW : utiliser l’aperçu intégré de l’appareil s’il suffit</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Оставлять оригинал, если он меньше результата</source>
        <translation>Garder l’original s’il est plus petit que le résultat</translation>
    </message>
    <message>
        <source>Размер файла не больше, КБ:</source>
        <translation>Taille maximale du fichier, Ko :</translation>
    </message>
    <message>
        <source>Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором файл не больше этого размера. Пусто — без ограничения.</source>
        <translation>Pour JPG, WebP, AVIF et JPEG XL : la meilleure qualité pour laquelle le fichier ne dépasse pas cette taille. Vide : aucune limite.</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Automatique</translation>
    </message>
</context>
<context>
    <name>TFormatOptions</name>
    <message>
        <source>Фон вместо прозрачности</source>
        <translation>Fond à la place de la transparence</translation>
    </message>
    <message>
        <source>Параметры формата %1</source>
        <translation>Options du format %1</translation>
    </message>
    <message>
        <source>У формата BMP нет параметров: изображение записывается без потерь и без сжатия.</source>
        <translation>Le format BMP n’a pas d’options : l’image est écrite sans perte et sans compression.</translation>
    </message>
    <message>
        <source>У формата %1 в этом окне нет параметров.</source>
        <translation>Le format %1 n’a pas d’options dans cette fenêtre.</translation>
    </message>
    <message>
        <source>Чем выше, тем лучше изображение и больше файл</source>
        <translation>Plus la valeur est haute, meilleure est l’image et plus gros est le fichier</translation>
    </message>
    <message>
        <source>Качество (1–100):</source>
        <translation>Qualité (1–100) :</translation>
    </message>
    <message>
        <source>Цветовая субдискретизация:</source>
        <translation>Sous-échantillonnage des couleurs :</translation>
    </message>
    <message>
        <source>4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью</source>
        <translation>4:2:0 garde la couleur à demi-résolution (généralement invisible), 4:4:4 en entier</translation>
    </message>
    <message>
        <source>Прогрессивный JPEG</source>
        <translation>JPEG progressif</translation>
    </message>
    <message>
        <source>Изображение загружается в браузере постепенно, от грубого к чёткому</source>
        <translation>L’image se charge progressivement dans le navigateur, du flou au net</translation>
    </message>
    <message>
        <source>Уровень сжатия (0–12):</source>
        <translation>Niveau de compression (0–12) :</translation>
    </message>
    <message>
        <source>0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество изображения от уровня не зависит.</source>
        <translation>0 : sans compression, rapide ; 12 : fichier le plus petit, lent. Le niveau ne change pas la qualité de l’image.</translation>
    </message>
    <message>
        <source>Сжатие:</source>
        <translation>Compression :</translation>
    </message>
    <message>
        <source>Без потерь (lossless)</source>
        <translation>Sans perte (lossless)</translation>
    </message>
    <message>
        <source>Точная копия пикселей; качество тогда задаёт усилие сжатия</source>
        <translation>Copie exacte des pixels ; la qualité règle alors l’effort de compression</translation>
    </message>
    <message>
        <source>Сглаживать переходы (дизеринг)</source>
        <translation>Lisser les dégradés (tramage)</translation>
    </message>
    <message>
        <source>GIF хранит до 256 цветов: с дизерингом плавные переходы передаются точками, без него — ровными полосами</source>
        <translation>Le GIF garde jusqu’à 256 couleurs : avec tramage, les dégradés sont rendus par des points, sans tramage par des bandes unies</translation>
    </message>
    <message>
        <source>Качество (0–100):</source>
        <translation>Qualité (0–100) :</translation>
    </message>
    <message>
        <source>Скорость (0 — медленно, файл меньше; 10 — быстро):</source>
        <translation>Vitesse (0 : lent, fichier plus petit ; 10 : rapide) :</translation>
    </message>
    <message>
        <source>Медленное сжатие даёт файл чуть меньше при том же качестве; на качество изображения скорость почти не влияет</source>
        <translation>Une compression plus lente donne un fichier un peu plus petit à qualité égale ; la vitesse n’influe presque pas sur la qualité</translation>
    </message>
    <message>
        <source>Расстояние (0,1–15; 1 — без видимых потерь):</source>
        <translation>Distance (0,1–15 ; 1 : sans perte visible) :</translation>
    </message>
    <message>
        <source>Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл</source>
        <translation>Écart admis par rapport à l’original : plus il est faible, meilleure est l’image et plus gros est le fichier</translation>
    </message>
    <message>
        <source>Усилие (1–9):</source>
        <translation>Effort (1–9) :</translation>
    </message>
    <message>
        <source>1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит.</source>
        <translation>1 : rapide ; 9 : lent, fichier plus petit. L’effort ne change pas la qualité.</translation>
    </message>
    <message>
        <source>Без потерь</source>
        <translation>Sans perte</translation>
    </message>
    <message>
        <source>Точная копия пикселей; расстояние тогда не действует</source>
        <translation>Copie exacte des pixels ; la distance est alors ignorée</translation>
    </message>
    <message>
        <source>Файлы JPEG переупаковывать без потерь</source>
        <translation>Réempaqueter les JPEG sans perte</translation>
    </message>
    <message>
        <source>JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл обычно меньше исходного, и исходный JPEG из него восстановим)</source>
        <translation>Un JPEG ni redimensionné ni pivoté est enregistré en JPEG XL sans perte (le fichier est en général plus petit que l’original, dont le JPEG peut être restauré)</translation>
    </message>
    <message>
        <source>Фон вместо прозрачности:</source>
        <translation>Fond à la place de la transparence :</translation>
    </message>
    <message>
        <source>Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF хранит только полностью прозрачные точки</source>
        <translation>Les zones transparentes sont remplies de cette couleur : le JPG n’a pas de transparence et le GIF ne garde que les pixels entièrement transparents</translation>
    </message>
    <message>
        <source>Сохранять дату файлов</source>
        <translation>Conserver la date des fichiers</translation>
    </message>
    <message>
        <source>Результат получает дату изменения исходного файла (для всех форматов)</source>
        <translation>Le résultat reçoit la date de modification du fichier source (tous les formats)</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
