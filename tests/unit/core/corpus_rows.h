#pragma once
// What people say to the assistant, one utterance a line: `utterance|rule|detail`.
//   rule   the cascade rule that must answer; "rule@" when a video is open on the page; a
//          leading "?" marks a known miss (counted against the rate, not failing the test)
//   detail what the rule acted on, when it matters: the program or address opened, the
//          folder, the searched song or file, the weather's place and day ("place/day")
// Egyptian first, as a speech recogniser writes it (no vowel marks, ه for ة, digits or words
// for numbers, English mixed in), then Standard Arabic, then English.
namespace yaro::corpus {

inline constexpr const char* kUnderstood = R"rows(
# ---- Egyptian ----
اقفل يارو|quit|
يارو اقفل البرنامج|quit|
خلاص اقفل التطبيق|quit|
اقفل الكمبيوتر|shutdown|
اطفي الجهاز|shutdown|
طفي اللابتوب|shutdown|
اطفي الكمبيوتر لو سمحت|shutdown|
اقفل الجهاز خلاص|shutdown|
اعمل ريستارت|restart|
ريستارت للجهاز|restart|
اعمل رستارت للكمبيوتر|restart|
ارفع الصوت|volume up|
ارفعلي الصوت شويه|volume up|
علي الصوت|volume up|
زود الصوت حبه|volume up|
الصوت واطي|volume up|
وطي الصوت|volume down|
وطيلي الصوت|volume down|
قلل الصوت شويه|volume down|
الصوت عالي اوي|volume down|
نزل الصوت|volume down|
اكتم الصوت|mute|
اسكت|mute|
اسكت يا يارو|mute|
اقفل الصوت خالص|mute|
من غير صوت|mute|
اقفل الشاشه|lock screen|
قفل الشاشه|lock screen|
قفل الجهاز|lock screen|
قفلي الجهاز|lock screen|
سكرين شوت|screenshot|
خد سكرين شوت|screenshot|
خدلي سكرين|screenshot|
صور الشاشه|screenshot|
صورلي الشاشه|screenshot|
خد لقطه للشاشه|screenshot|
الساعه كام|time|
الساعه كام دلوقتي|time|
هي الساعه كام|time|
كام الساعه|time|
يارو الساعه كام|time|
الوقت كام|time|
الوقت دلوقتي|time|
هو الوقت كام دلوقتي|time|
تاريخ النهارده|date|
النهارده التاريخ كام|date|
النهارده كام في الشهر|date|
النهارده ايه|date|
احنا في يوم ايه|date|
احنا كام في الشهر|date|
انهارده كام|date|
التاريخ كام النهارده|date|
ايه التاريخ|date|
الجو عامل ايه|weather|/today
الجو عامل ايه النهارده|weather|/today
الطقس ايه|weather|/today
الجو حر النهارده|weather|/today
الجو بكره|weather|/tomorrow
الجو النهارده كام درجه|weather|/today
هتمطر بكره|weather|/tomorrow
هتمطر النهارده|weather|/today
هيبقي حر بكره|weather|/tomorrow
الدنيا برد بره|weather|/today
درجه الحراره كام|weather|/today
درجه الحراره كام في المنصوره|weather|المنصوره/today
الجو في اسوان|weather|اسوان/today
الجو عامل ايه في اسكتلندا|weather|اسكتلندا/today
الجو في الغردقه بكره|weather|الغردقه/tomorrow
الطقس في الساحل بعد بكره|weather|الساحل/afterTomorrow
الجو في القاهره عامل ايه|weather|القاهره/today
وبالنسبه للجو في دهب|weather|دهب/today
هتمطر في اسكندريه بكره|weather|اسكندريه/tomorrow
الطقس عامل ايه|weather|/today
انت مين|identity|
انت مين يا يارو|identity|
اسمك ايه|identity|
بتعرف تعمل ايه|help|
تقدر تعمل ايه|help|
محتاج مساعده|help|
انسي اللي فات|forget conversation|
انسي كل اللي قلناه|forget conversation|
انسي|forget conversation|
ابدا من جديد|forget conversation|
ابدا من الاول|forget conversation|
وقف الاغنيه شويه|pause@|
وقف موقت|pause@|
استني شويه|pause@|
كمل|resume@|
كمل الاغنيه|resume@|
كملها|resume@|
اللي بعدها|next@|
الاغنيه اللي بعدها|next@|
الجايه|next@|
الاغنيه الجايه|next@|
غير الاغنيه|next@|
غير دي|next@|
عدي دي|next@|
تخطي|next@|
اللي قبلها|previous@|
اللي فاتت|previous@|
رجع الاغنيه|previous@|
رجع اللي فاتت|previous@|
وقف الاغنيه|stop music|
وقف المزيكا|stop music@|
اقفل الاغنيه|stop music|
بس كفايه|stop music@|
كفايه اغاني|stop music@|
اقفل المزيكا|stop music|
شغل اغنيه البحر|music|البحر
شغل عمرو دياب|music|عمرو دياب
شغللي عمرو دياب|music|عمرو دياب
وشغلهالي تاني|music|وشغلهالي تاني
شغل تملي معاك|music|تملي معاك
شغل اغنية ازاي لمحمد منير|music|ازاي لمحمد منير
شغل اغاني ام كلثوم|music|ام كلثوم
سمعني حاجه لفيروز|music|حاجه لفيروز
شغل حاجه رايقه|music|حاجه رايقه
عايز اسمع عمرو دياب|music|عايز اسمع عمرو دياب
شغل عمرو دياب علي يوتيوب|music|عمرو دياب يوتيوب
شغل ويجز من اليوتيوب|music|ويجز اليوتيوب
شغل مزيكا هاديه|music|هاديه
شغل اغنيه انت عمري|music|انت عمري
شغل playlist الصبح|music|playlist الصبح
شغل اغاني محمد منير|music|محمد منير
شغل مهرجان|music|مهرجان
شغل موسيقي للمذاكره|music|للمذاكره
افتح ملف التقرير|open file|التقرير
شغل ملف التقرير|open file|التقرير
افتحلي ملف الميزانيه|open file|الميزانيه
افتح ملف السي في|open file|السي في
افتح الحاسبه|open|calc.exe
افتحلي الحاسبه|open|calc.exe
افتح الاله الحاسبه|open|calc.exe
افتح الكالكوليتر|open|calc.exe
شغل الحاسبه|open|calc.exe
افتح المفكره|open|notepad.exe
افتح نوت باد|open|notepad.exe
افتح الرسام|open|mspaint.exe
افتح كروم|open|chrome.exe
افتح جوجل كروم|open|chrome.exe
افتحلي الكروم|open|chrome.exe
افتح الوورد|open|winword.exe
افتح وورد|open|winword.exe
افتح الاكسيل|open|excel.exe
افتح اكسل|open|excel.exe
افتح البوربوينت|open|powerpnt.exe
افتح الواتس|open|whatsapp:
افتح واتس اب|open|whatsapp:
افتح الواتساب|open|whatsapp:
افتح تليجرام|open|telegram:
افتح سبوتيفاي|open|spotify:
افتح الاعدادات|open|ms-settings:
افتح مدير المهام|open|taskmgr.exe
افتح موجه الاوامر|open|cmd.exe
افتح الكاميرا|open|microsoft.windows.camera:
افتح لوحه التحكم|open|control.exe
افتح فوتوشوب|open|photoshop.exe
افتح الكود|open|code.exe
افتح التيرمنال|open|wt.exe
افتح التقويم|open|outlookcal:
افتح البريد|open|outlook:
افتح يوتيوب|open|https://www.youtube.com
افتح اليوتيوب|open|https://www.youtube.com
افتح فيس بوك|open|https://www.facebook.com
افتح الفيس|open|https://www.facebook.com
افتح فيسبوك|open|https://www.facebook.com
افتح الانستا|open|https://www.instagram.com
افتح انستجرام|open|https://www.instagram.com
افتح تويتر|open|https://x.com
افتح جيميل|open|https://mail.google.com
افتح نتفليكس|open|https://www.netflix.com
افتح تيك توك|open|https://www.tiktok.com
افتح امازون|open|https://www.amazon.eg
افتح نون|open|https://www.noon.com/egypt-ar/
افتح جوجل|open|https://www.google.com
افتح لينكد ان|open|https://www.linkedin.com
افتح واتساب ويب|open|whatsapp:
افتح التحميلات|open|downloads
افتح التنزيلات|open|downloads
افتح المستندات|open|documents
افتح الديسكتوب|open|desktop
افتح سطح المكتب|open|desktop
افتح الصور|open|pictures
افتحلي فولدر الصور|open|pictures
ابحث عن مطاعم في المعادي|web search|مطاعم في المعادي
ابحثلي عن سعر الدولار|web search|سعر الدولار
دور علي شقق في التجمع|web search|شقق في التجمع
دورلي علي وصفه كشري|web search|وصفه كشري
ابحث علي نتيجه الثانويه|web search|نتيجه الثانويه
بحث عن اسعار الموبايلات|web search|اسعار الموبايلات
السلام عليكم|greeting|
صباح الخير|greeting|
صباح النور|greeting|
مساء الخير يا يارو|greeting|
ازيك|greeting|
ازيك يا يارو|greeting|
اهلا|greeting|
اهلين|greeting|
هاي يا يارو|greeting|
مرحبا|greeting|
صباح الفل|greeting|
فكرني بعد ساعه اكلم ماما|reminders|
فكرني بعد 10 دقايق اطفي الفرن|reminders|
صحيني الساعه 7|reminders|
تايمر 5 دقايق|reminders|
فكرني بكره الساعه 9 بالميعاد|reminders|
الغي التايمر|reminders|
شغلها تاني|again@|
عيد الاغنيه من الاول|again@|
play it again|again@|
يا يارو ممكن تفكرني بعد ربع ساعه اكلم احمد|reminders|
لو سمحت فكرني على الساعه 5 اكلم احمد|reminders|
صحيني بدري الساعه 6|reminders|
حطلي منبه الساعه 5 الفجر|reminders|
ظبط المنبه على 6|reminders|
اضبط عداد نص ساعه|reminders|
اعمل تايمر ساعه ودقيقتين|reminders|
فاضل قد ايه على التايمر|reminders|
التايمر فاضله كام|reminders|
زود 5 دقايق على التايمر|reminders|
نقص دقيقتين من التايمر|reminders|
عندي تذكيرات ايه|reminders|
ايه المنبهات اللي عندي|reminders|
التذكيرات اللي معايا|reminders|
اقفل الجهاز بعد ساعه|reminders|
اعمل ريستارت الساعه 12|reminders|
صحيني كل يوم الساعه 7|reminders|
فكرني كل يوم الساعه 9 بالليل اخد الدوا|reminders|
كل جمعه الساعه 11 فكرني بالصلاه|reminders|
كل ساعتين اشرب ميه|reminders|
صحيني ايام الشغل الساعه 6 ونص|reminders|
فكرني كل يوم ما عدا الجمعه الساعه 8 الصبح اشرب الشاي|reminders|
الغي منبه كل يوم|reminders|
الغي منبه بكره بس|reminders|
شغل اغنيه كل يوم|music|كل يوم
شغل كل يوم بحبك|music|كل يوم بحبك
الغي الاطفاء|reminders|
احسب 15 في 23|sum|
كام 20% من 350|sum|
ميه وخمسين على 3|sum|
2 اس 10|sum|
جذر 144|sum|
10 ميل كام كيلو|sum|
النهارده كام هجري|hijri|
التاريخ الهجري|hijri|
رمضان امتى|hijri|
فاضل كام يوم على رمضان|hijri|
العيد امتى|hijri|
مواعيد الصلاه|prayer times|
مواعيد الصلاه النهارده في المنصوره|prayer times|
الفجر الساعه كام|prayer times|
الضهر امتى|prayer times|
العصر بكره الساعه كام|prayer times|
المغرب امتى|prayer times|
العشا|prayer times|
الصلاه الجايه امتى|prayer times|
فاضل قد ايه على المغرب|prayer times|
امتى الفطار|prayer times|
امتى السحور|prayer times|
الساعه كام في السعوديه|time abroad|
الساعه كام في دبي دلوقتي|time abroad|
انا ساكن في طنطا|home place|
خلي الصوت 30|device|30
الصوت على النص|device|50
الصوت كام|device|
البطاريه كام|device|
الشاحن متوصل|device|
ممكن ترفع الصوت|volume up|
الصوت مش عالي ارفعه|?volume up|
يارو وطي الصوت بسرعه|volume down|
الصوت عالي قوي|volume down|
اسكتي شويه|mute|
بليز اقفل الشاشه|lock screen|
اعمل lock للشاشه|lock screen|
اعملي screenshot|screenshot|
take screenshot بسرعه|screenshot|
الساعه بقت كام|time|
قولي الساعه كام|time|
الساعه كام في مصر دلوقتي|time abroad|
النهارده كام|date|
النهارده ايه في الاسبوع|date|
النهارده يوم ايه|date|
قولي التاريخ النهارده|date|
الجو ايه النهارده|weather|/today
الجو هيبقي عامل ايه بكره|weather|/tomorrow
هتمطر بكره في القاهره|weather|القاهره/tomorrow
الدنيا حر اوي النهارده|weather|/today
الطقس بكره في المنصوره عامل ايه|weather|المنصوره/tomorrow
الجو في شرم الشيخ|weather|شرم الشيخ/today
عايز اعرف الجو في بورسعيد|weather|بورسعيد/today
قولي الطقس|weather|/today
الحراره كام النهارده|weather|/today
انت مين بقي|identity|
ايه اسمك|identity|
تقدر تعمل ايه يا يارو|help|
ايه المساعده اللي تقدر تقدمها|help|
انسي اللي قلناه|forget conversation|
ابدا علي نضيف|forget conversation|
وقف الفيديو شويه|pause@|
كمل الفيديو|resume@|
اللي بعد كده|next@|
next song|next@|
عدي الاغنيه دي|next@|
الاغنيه اللي فاتت|previous@|
كفايه مزيكا|stop music|
وقف الاغاني|stop music|
شغلي اغنيه لتامر حسني|music|لتامر حسني
شغل حاجه لعمرو دياب|music|حاجه لعمرو دياب
عايز اسمع اغاني قديمه|music|عايز اسمع قديمه
play اغنيه تملي معاك|music|تملي معاك
شغل الاغنيه بتاعه ويجز|music|الاغنيه ويجز
سمعني قران|music|قران
شغل راديو مصر|music|راديو مصر
شغل ملف الواجب|open file|الواجب
افتح ملف المحاضره|open file|المحاضره
افتح الواتس اب|open|whatsapp:
افتح الاكسل|open|excel.exe
افتح الcmd|open|cmd.exe
افتح الchrome|open|chrome.exe
افتح الباور بوينت|open|powerpnt.exe
ممكن لو سمحت تفتحلي الكروم|open|chrome.exe
عايزك تقفل الشاشه|lock screen|
ممكن تاخدلي سكرين شوت|screenshot|
ممكن تطفي الجهاز|shutdown|
افتح تيمز|open|msteams:
افتحلي الزووم|open|zoommtg:
افتح فايرفوكس|open|firefox.exe
open discord|open|discord:
افتح ال notepad|open|notepad.exe
open الحاسبه|open|calc.exe
افتح مستكشف الملفات|open|explorer.exe
افتح باور شل|open|powershell.exe
افتح الفوتوشوب|open|photoshop.exe
افتح vlc|open|vlc.exe
افتح الانستجرام|open|https://www.instagram.com
افتح التيك توك|open|https://www.tiktok.com
افتح الجيميل|open|https://mail.google.com
افتح النتفليكس|open|https://www.netflix.com
افتح تليجرام ويب|open|telegram:
افتح فولدر التحميلات|open|downloads
افتح الداونلودز|open|downloads
ابحث عن ماتش الاهلي|web search|ماتش الاهلي
دور علي افضل لابتوب|web search|افضل لابتوب
ابحث لي عن كورسات بايثون|web search|كورسات بايثون
ازيك عامل ايه|greeting|
اهلا يا يارو|greeting|
مساء الفل|greeting|
السلام عليكم يا يارو|greeting|
هاي|greeting|
شغل يارو مع الجهاز|autostart|on
شغلي يارو مع الكمبيوتر|autostart|on
خلي يارو يشتغل اول ما الجهاز يفتح|autostart|on
مش عايز يارو يفتح مع الجهاز|autostart|off
اقفل الجهاز عشان مش عايزه|shutdown|
مش عايز الاغنيه دي|next@|
اشتغل لوحدك مع الجهاز|autostart|on
يا يارو اشتغل مع الويندوز|autostart|on
متشغلش يارو مع الجهاز|autostart|off
ماتشغلش يارو مع اللابتوب|autostart|off
بلاش تشتغل مع الجهاز|autostart|off
متشتغلش لوحدك تاني|autostart|off
الغي تشغيل يارو مع الجهاز|autostart|off
شغل يارو|music|يارو
شغل اغنيه مع الجهاز|music|مع الجهاز
# ---- Standard Arabic ----
فعّل تشغيل يارو عند بدء التشغيل|autostart|on
ألغِ تشغيل يارو عند بدء تشغيل الجهاز|autostart|off
أغلق البرنامج|quit|
أطفئ الجهاز|shutdown|
أغلق الحاسوب|shutdown|
إيقاف تشغيل الجهاز|shutdown|
إعادة تشغيل|restart|
أعد تشغيل الجهاز|restart|
ارفع مستوى الصوت|volume up|
زد مستوى الصوت|volume up|
اخفض الصوت|volume down|
خفض مستوى الصوت|volume down|
كتم الصوت|mute|
اكتم الصوت من فضلك|mute|
أقفل الشاشة|lock screen|
التقط صورة للشاشة|screenshot|
خذ لقطة للشاشة|screenshot|
لقطة شاشة|screenshot|
كم الساعة|time|
كم الساعة الآن|time|
ما هي الساعة|time|
ما الساعة الآن|time|
كم الوقت|time|
ما الوقت الآن|time|
ما هو تاريخ اليوم|date|
ما تاريخ اليوم|date|
ما هو التاريخ|date|
تاريخ اليوم|date|
في أي يوم نحن|date|
ما حالة الطقس|weather|/today
كيف الطقس اليوم|weather|/today
هل ستمطر غدا|weather|/tomorrow
درجة الحرارة في الرياض|weather|الرياض/today
كيف الجو في دبي|weather|دبي/today
الطقس في القاهرة غدا|weather|القاهره/tomorrow
من أنت|identity|
ما اسمك|identity|
عرفني بنفسك|identity|
ماذا تستطيع أن تفعل|help|
ماذا يمكنك أن تفعل|help|
أحتاج مساعدة|help|
ابدأ من جديد|forget conversation|
لنبدأ محادثة جديدة|forget conversation|
إنسى|forget conversation|
الأغنية التالية|next@|
الأغنية السابقة|previous@|
أوقف الأغنية|stop music|
شغّل أغنية فيروز|music|فيروز
أريد أن أسمع أم كلثوم|music|اريد ان اسمع ام كلثوم
اعزف موسيقى هادئة|music|هاديه
افتح الملف التقرير|open file|التقرير
افتح الآلة الحاسبة|open|calc.exe
افتح المفكرة|open|notepad.exe
افتح متصفح كروم|open|chrome.exe
افتح برنامج الرسام|open|mspaint.exe
افتح الإعدادات|open|ms-settings:
افتح موقع يوتيوب|open|https://www.youtube.com
افتح موقع فيسبوك|open|https://www.facebook.com
افتح مجلد التنزيلات|open|downloads
افتح المستندات|open|documents
ابحث عن أفضل المطاعم|web search|افضل المطاعم
ابحث في جوجل عن الذكاء الاصطناعي|web search|الذكاء الاصطناعي
السلام عليكم ورحمة الله|greeting|
مرحبًا بك|greeting|
مساء النور|greeting|
أهلاً|greeting|
مرحبا يا يارو|greeting|
ذكرني بعد ساعة أن أتصل بأمي|reminders|
أريد أن أعرف الطقس في جدة|weather|جده/today
هل ستمطر اليوم في عمان|weather|عمان/today
اخفض مستوى الصوت قليلا|volume down|
ارفع الصوت من فضلك|volume up|
كم الساعة في القاهرة|time abroad|
افتح برنامج الوورد|open|winword.exe
افتح برنامج إكسل|open|excel.exe
ابحث عن وصفة الكبسة|web search|وصفه الكبسه
صباح الخير يا يارو|greeting|
أوقف الموسيقى|stop music|
اضبط مؤقتا لمدة خمس دقائق|reminders|
صحيني الفجر|reminders|
فكرني بعد المغرب اكلم ماما|reminders|
اضبط منبها الساعة السابعة صباحا|reminders|
أيقظني الساعة السادسة صباحا|reminders|
ذكرني الساعة الخامسة مساء بموعد الطبيب|reminders|
ذكرني بعد ساعة أن أتصل بأمي|reminders|
ما حالة المؤقت|reminders|
كم الساعة في لندن|time abroad|
ما هي مواقيت الصلاة|prayer times|
متى يبدأ رمضان|hijri|
كم يساوي 12 ضرب 7|sum|
ما ناتج 15 في 3|sum|
# ---- English ----
what time is it in tokyo|time abroad|
prayer times|prayer times|
when is maghrib|prayer times|
what is 12 times 7|sum|
set a timer for 10 minutes|reminders|
wake me up at 7|reminders|
shutdown|shutdown|
shut down the computer|shutdown|
restart|restart|
reboot|restart|
volume up|volume up|
turn it up|volume up|
louder|volume up|
volume down|volume down|
turn it down|volume down|
mute|mute|
mute please|mute|
رجع الصوت|unmute|
شغل الصوت تاني|unmute|
فك الكتم|unmute|
الغي كتم الصوت|unmute|
unmute|unmute|
إلغاء كتم الصوت|unmute|
lock|lock screen|
lock the screen|lock screen|
screenshot|screenshot|
take a screenshot|screenshot|
what time is it|time|
what's the time|time|
what's the date|date|
what date is it today|date|
what day is it|date|
today's date|date|
weather|weather|/today
what's the weather|weather|/today
weather in Paris|weather|paris/today
weather in London tomorrow|weather|london/tomorrow
will it rain tomorrow|weather|/tomorrow
who are you|identity|
what's your name|identity|
help|help|
what can you do|help|
new conversation|forget conversation|
start over|forget conversation|
pause|pause@|
resume|resume@|
next|next@|
skip|next@|
skip this song|next@|
previous|previous@|
stop music|stop music|
stop the music|stop music|
play some music|music|
play Amr Diab|music|amr diab
play despacito|music|despacito
play song hello|music|hello
open file report|open file|report
open calculator|open|calc.exe
open notepad|open|notepad.exe
open chrome|open|chrome.exe
open word|open|winword.exe
open excel|open|excel.exe
open settings|open|ms-settings:
open youtube|open|https://www.youtube.com
open facebook|open|https://www.facebook.com
open gmail|open|https://mail.google.com
open downloads|open|downloads
open my documents|open|documents
run task manager|open|taskmgr.exe
launch spotify|open|spotify:
search for cheap flights|web search|cheap flights
search the web for python|web search|python
google best pizza|web search|best pizza
hello|greeting|
hello yaro|greeting|
hi yaro|greeting|
hey yaro|greeting|
good morning|greeting|
شكرا يا يارو|thanks|
متشكر قوي|thanks|
تسلم يا يارو|thanks|
thank you|thanks|
تصبح على خير|good night|
تصبح على خير يا يارو|good night|
يا يارو|called|
يارو|called|
remind me in 10 minutes to call mom|reminders|
every day at 7|reminders|
wake me up every weekday at 6:30|reminders|
remind me every 2 hours to drink water|reminders|
please turn it up|volume up|
what is the weather in Cairo|weather|cairo/today
what's the weather tomorrow|weather|/tomorrow
open the file budget|open file|budget
open whatsapp|open|whatsapp:
open instagram|open|https://www.instagram.com
open netflix|open|https://www.netflix.com
open powershell|open|powershell.exe
play music|music|
next please|next@|
start yaro with windows|autostart|on
launch yaro at login|autostart|on
don't start yaro with windows|autostart|off
stop launching yaro at startup|autostart|off
)rows";

// Sentences that hold a trigger inside another word or in another sense, and must reach the
// chat untouched; a leading "?" marks one a rule still takes (a trigger in another sense).
inline constexpr const char* kChat = R"rows(
مين اخترع الساعه
عداد الكهربا بيعد بسرعه ليه
انا عندي اعدادات كتير في الموبايل
التاريخ الفرعوني
يارو انت بتحبني
شكرا بس انا عايز اعرف مين اول واحد طلع القمر
# Talk about a command, not a request for it: a how-to question or a wish not to, before
# the command's words.
ازاي اقفل الجهاز
يا يارو ازاي اعمل سكرين شوت
عايز اعرف ازاي اعلي الصوت
ازاي اظبط منبه
لما تقفل الشاشه بيحصل ايه
لما الاغنيه تخلص اقفل الجهاز
مش عايز اقفل الجهاز
بلاش تقفل الجهاز
مش عايز اسمع حاجه
كيف أغلق الكمبيوتر
how to lock my computer
how do I take a screenshot
don't open chrome
النهارده ايه النظام
اشتريت النهارده كام حاجه
مين افضل لاعب في التاريخ
انا اهلاوي
فين الجوال
مواعيد الجوازات
الجوازات بتفتح امتي
ايه رايك في اسكتلندا
اسكتلندا فيها كام مدينه
الشغل كان زحمه النهارده
الجهاز بيفتح ببطء اعمل ايه
ساعات الشغل كام ساعه
ازاي اتعلم البرمجه
ايه افضل موبايل في السوق
احكيلي نكته
ايه معني كلمه اهلاوي
الفنون الجميله فين
كلمني عن الفنون الاسلاميه
الاسكتش ده حلو
ازاي اعمل كيكه
اعمل ايه لو زهقان
مين كتب روايه الحرافيش
what is the history of egypt
my password is wrong
tell me about scotland
who invented the clock
how do I unlock my phone
the weathering of rocks
explain photosynthesis
what is a lockdown
how to win at chess
الساعه دي حلوه اشتريها منين
?الجو العام في الشركه وحش
ايه اسباب الحر في الصيف
?الاغاني القديمه احلي ولا الجديده
ازاي اعمل ملف شخصي كويس
السكرين بتاع الموبايل اتكسر
ليه الناس بتحب تسمع الشيخ
الاهلي كسب كام ماتش
ما هي أفضل طريقة للنوم
what's the meaning of life
is it healthy to eat at night
tell me a joke
من هو مؤلف كتاب الأيام
ما عاصمة أستراليا
كيف أتعلم اللغة الإنجليزية
ما هي فوائد الرياضة
ما تاريخ مصر القديم
اشرح لي نظرية النسبية
ما معنى كلمة الساعاتي
)rows";

}  // namespace yaro::corpus
