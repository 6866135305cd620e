<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Quorlin</source>
        <translation>关于 Quorlin</translation>
    </message>
    <message>
        <source>Quorlin Version %1</source>
        <translation>Quorlin 版本 %1</translation>
    </message>
    <message>
        <source>Copyright (C) 2025</source>
        <translation>版权所有 (C) 2025</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CCommandLineInfo</name>
    <message>
        <source>%1: unknown switch %2 ignored (put -- before a file name that begins with &apos;-&apos;)
</source>
        <translation>%1：忽略未知的开关 %2（以“-”开头的文件名前面请加 --）
</translation>
    </message>
    <message>
        <source>%1: only the first file is opened, not %2
</source>
        <translation>%1：只打开第一个文件，不打开 %2
</translation>
    </message>
</context>
<context>
    <name>CFileException</name>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>a symbolic link, which is not replaced</source>
        <translation>是符号链接，不会被替换</translation>
    </message>
    <message>
        <source>the input file, which is not replaced</source>
        <translation>是输入文件，不会被替换</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A file&apos;s name (%1) and what went wrong with it (%2).</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>CFileReload</name>
    <message>
        <source>%1 is no longer on the disk; the page shown is from the file as it was.</source>
        <translation>%1 已不在磁盘上；显示的页面来自文件原来的内容。</translation>
    </message>
    <message>
        <source>%1 has changed on the disk and was read again.</source>
        <translation>%1 在磁盘上已更改，已重新读取。</translation>
    </message>
</context>
<context>
    <name>CFindDlg</name>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Fi&amp;nd in the labels:</source>
        <translation>在标签中查找(&amp;N)：</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>查找下一个(&amp;F)</translation>
    </message>
</context>
<context>
    <name>CGoToDlg</name>
    <message>
        <source>&amp;Page</source>
        <translation>页(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Sample</source>
        <translation>样本(&amp;S)</translation>
    </message>
    <message>
        <source>Go To</source>
        <translation>转到</translation>
    </message>
    <message>
        <source>&amp;Number:</source>
        <translation>编号(&amp;N)：</translation>
    </message>
    <message>
        <source>Go to:</source>
        <translation>转到：</translation>
    </message>
    <message>
        <source>(the file is still being counted)</source>
        <translation>（仍在统计文件）</translation>
    </message>
    <message>
        <source>(1 to %1)</source>
        <translation>（1 至 %1）</translation>
    </message>
</context>
<context>
    <name>CPageNavigator</name>
    <message>
        <source>There is no page %1: the file holds %2 page.</source>
        <translation>没有第 %1 页：文件只有 %2 页。</translation>
    </message>
    <message>
        <source>There is no page %1: the file holds %2 pages.</source>
        <translation>没有第 %1 页：文件只有 %2 页。</translation>
    </message>
    <message>
        <source>There is no sample %1: the file holds %2 sample.</source>
        <translation>没有样本 %1：文件只有 %2 个样本。</translation>
    </message>
    <message>
        <source>There is no sample %1: the file holds %2 samples.</source>
        <translation>没有样本 %1：文件只有 %2 个样本。</translation>
    </message>
    <message>
        <source>Counting the pages of the file…</source>
        <translation>正在统计文件的页数…</translation>
    </message>
    <message>
        <source>There is no page %1.</source>
        <translation>没有第 %1 页。</translation>
    </message>
    <message>
        <source>There is no sample %1.</source>
        <translation>没有样本 %1。</translation>
    </message>
</context>
<context>
    <name>CPageReader</name>
    <message>
        <source>label unit %1 of %2 (%3) is neither a GB 2312 code nor a single-byte character</source>
        <translation>标签的第 %1 个单元（共 %2 个；%3）既不是 GB 2312 编码，也不是单字节字符</translation>
    </message>
    <message>
        <source>, nor are %1 more</source>
        <translation>，另有 %1 个单元也不是</translation>
    </message>
    <message>
        <source>; the label&apos;s text ends before unit %1, whose first byte is zero</source>
        <translation>；标签文字在第 %1 个单元之前结束，该单元的第一个字节为零</translation>
    </message>
    <message>
        <source>the file now ends here; it was %1 bytes long when it was opened</source>
        <translation>文件现在在此处结束；打开时它长 %1 字节</translation>
    </message>
    <message>
        <source>(the file now ends at byte %1; it was %2 bytes long when it was opened)</source>
        <translation>（文件现在在字节 %1 处结束；打开时它长 %2 字节）</translation>
    </message>
    <message>
        <source>; no records are read</source>
        <translation>；不读取任何记录</translation>
    </message>
    <message>
        <source>the file ends inside its header</source>
        <translation>文件在文件头中结束</translation>
    </message>
    <message>
        <source>header size %1 is outside %2 to %3</source>
        <translation>文件头大小 %1 不在 %2 至 %3 之间</translation>
    </message>
    <message>
        <source>the file ends inside its header (%1 of %2 bytes)</source>
        <translation>文件在文件头中结束（只有 %2 字节中的 %1 字节）</translation>
    </message>
    <message>
        <source>more pages than the viewer can count; reading stops</source>
        <translation>页数超出查看器能够计数的范围；停止读取</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>What is wrong (%1), then where the file now ends (%2).</extracomment>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s record words</source>
        <translation>文件在记录的开头两个字中结束</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s line count</source>
        <translation>文件在记录的真值线数中结束</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s ground-truth lines</source>
        <translation>文件在记录的真值线中结束</translation>
    </message>
    <message>
        <source>line count %1 is negative; no lines are read</source>
        <translation>真值线数 %1 为负数；不读取任何真值线</translation>
    </message>
    <message>
        <source>line count %1 is above %2; lines %3 to %1 are skipped</source>
        <translation>真值线数 %1 超过 %2；跳过第 %3 至 %1 条真值线</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s label length</source>
        <translation>文件在记录的标签长度中结束</translation>
    </message>
    <message>
        <source>label length %1 is negative; reading stops before this record</source>
        <translation>标签长度 %1 为负数；在此记录之前停止读取</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s label</source>
        <translation>文件在记录的标签中结束</translation>
    </message>
    <message>
        <source>label length %1 is above %2; units %3 to %1 are skipped</source>
        <translation>标签长度 %1 超过 %2；跳过第 %3 至 %1 个单元</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s height and width</source>
        <translation>文件在记录的高度和宽度中结束</translation>
    </message>
    <message>
        <source>height %1 is negative; reading stops before this record</source>
        <translation>高度 %1 为负数；在此记录之前停止读取</translation>
    </message>
    <message>
        <source>width %1 is negative; reading stops before this record</source>
        <translation>宽度 %1 为负数；在此记录之前停止读取</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s pixels (%1 of %2 bytes); </source>
        <translation>文件在记录的像素中结束（只有 %2 字节中的 %1 字节）；</translation>
    </message>
    <message>
        <source>none of its %1 rows is shown</source>
        <translation>其 %1 行均不显示</translation>
    </message>
    <message>
        <source>only the %1 of %2 rows that begin in the file are shown</source>
        <translation>只显示在文件中开始的 %1 行（共 %2 行）</translation>
    </message>
    <message>
        <source>, the missing end of the last one white</source>
        <translation>，最后一行缺少的部分显示为白色</translation>
    </message>
</context>
<context>
    <name>CPrintScale</name>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Print at &amp;screen size (one image pixel per 1/96 inch, made smaller to fit the paper&apos;s width)</source>
        <translation>按屏幕大小打印(&amp;S)（每个图像像素 1/96 英寸，页面比纸宽时缩小到纸张的宽度）</translation>
    </message>
</context>
<context>
    <name>CProfile</name>
    <message>
        <source>%1 cannot be deleted</source>
        <translation>无法删除 %1</translation>
    </message>
</context>
<context>
    <name>CQuorlinDoc</name>
    <message>
        <source>%1
This is not a regular file, so nothing is saved to it.</source>
        <translation>%1
这不是普通文件，因此不会向它保存任何内容。</translation>
    </message>
    <message>
        <source>%1
This file holds data. Saving would replace it with an empty document, so it is left as it is.</source>
        <translation>%1
此文件中有数据。保存会用空文档替换它，因此保持原样。</translation>
    </message>
</context>
<context>
    <name>CQuorlinView</name>
    <message>
        <source>Cannot open the TGR file</source>
        <translation>无法打开 TGR 文件</translation>
    </message>
    <message>
        <source>Off-line touching character string with a ground-truth(*.tcs)</source>
        <translation>带真值的脱机手写粘连字符串(*.tcs)</translation>
    </message>
</context>
<context>
    <name>CSampleFinder</name>
    <message>
        <source>Looking for %1 in the labels…</source>
        <translation>正在标签中查找 %1…</translation>
    </message>
    <message>
        <source>The search for %1 stopped: the file could not be read to its end.</source>
        <translation>查找 %1 已停止：无法将文件读到末尾。</translation>
    </message>
    <message>
        <source>No label holds %1.</source>
        <translation>没有标签含有 %1。</translation>
    </message>
    <message>
        <source>Found %1 in record %2, on page %3.</source>
        <translation>在第 %3 页的记录 %2 中找到 %1。</translation>
    </message>
    <message>
        <source> The search passed the end of the file and went on from its start.</source>
        <translation>查找已越过文件末尾，从文件开头继续。</translation>
    </message>
    <message>
        <source> The search passed the start of the file and went on from its end.</source>
        <translation>查找已越过文件开头，从文件末尾继续。</translation>
    </message>
</context>
<context>
    <name>CViewZoom</name>
    <message>
        <source>Zoom %1</source>
        <translation>缩放 %1</translation>
    </message>
</context>
<context>
    <name>DamageReport</name>
    <message>
        <source>Record %1, at byte %2</source>
        <translation>记录 %1（字节 %2 处）</translation>
    </message>
    <message>
        <source>record %1, at byte %2</source>
        <translation>记录 %1（字节 %2 处）</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>文件头</translation>
    </message>
    <message>
        <source>header</source>
        <translation>文件头</translation>
    </message>
    <message>
        <source>At byte %1</source>
        <translation>字节 %1 处</translation>
    </message>
    <message>
        <source>at byte %1</source>
        <translation>字节 %1 处</translation>
    </message>
    <message>
        <source>The file %1 is damaged.
%2: %3.
What could be read is shown.</source>
        <translation>文件 %1 已损坏。
%2：%3。
已显示能够读取的部分。</translation>
    </message>
    <message>
        <source>%1 is damaged: %2: %3.</source>
        <translation>%1 已损坏：%2：%3。</translation>
    </message>
</context>
<context>
    <name>FrameworkStrings</name>
    <message>
        <source>Untitled</source>
        <translation>无标题</translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation>无法创建空文档。</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>System registry entries have been removed and the INI file (if any) was deleted.</source>
        <translation>已删除系统注册表项，并已删除 INI 文件（如果有）。</translation>
    </message>
    <message>
        <source>The settings could not be removed:
%1</source>
        <translation>无法删除设置：
%1</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>内存不足。</translation>
    </message>
    <message>
        <source>An unexpected error occurred:
%1</source>
        <translation>发生意外错误：
%1</translation>
    </message>
    <message>
        <source>Failed to save document.
%1</source>
        <translation>无法保存文档。
%1</translation>
    </message>
    <message>
        <source>No printer is installed. Choose Print... to print to a PDF file.</source>
        <translation>未安装打印机。请选择“打印...”打印到 PDF 文件。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; is not installed.</source>
        <translation>未安装打印机“%1”。</translation>
    </message>
    <message>
        <source>The print job could not be started.</source>
        <translation>无法开始打印作业。</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>打印(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;One Page</source>
        <translation>单页(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Two Page</source>
        <translation>双页(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>unknown exception</source>
        <translation>未知异常</translation>
    </message>
</context>
<context>
    <name>LocationText</name>
    <message>
        <source>Page %1 of %2 · </source>
        <translation>第 %1 页，共 %2 页 · </translation>
    </message>
    <message>
        <source>sample %1 of %2</source>
        <translation>样本 %1，共 %2 个</translation>
    </message>
    <message>
        <source>samples %1–%2 of %3</source>
        <translation>样本 %1–%2，共 %3 个</translation>
    </message>
    <message>
        <source>End of file</source>
        <translation>文件结尾</translation>
    </message>
    <message>
        <source>No samples</source>
        <translation>没有样本</translation>
    </message>
    <message>
        <source> · file damaged</source>
        <translation> · 文件已损坏</translation>
    </message>
</context>
<context>
    <name>PageLayout</name>
    <message>
        <source>%1--Page %2</source>
        <translation>%1--第 %2 页</translation>
    </message>
</context>
<context>
    <name>QuorlinResources</name>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation>OLE 初始化失败。请确认 OLE 库的版本正确。</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>大写</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>滚动</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>创建新文档
新建</translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation>打开现有文档
打开</translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation>保存活动文档
保存</translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation>用新名称保存活动文档
另存为</translation>
    </message>
    <message>
        <source>Change the printer and printing options
Print Setup</source>
        <translation>更改打印机和打印选项
打印设置</translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation>打印活动文档
打印</translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation>显示整页
打印预览</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard
Copy</source>
        <translation>复制所选内容并将其放到剪贴板上
复制</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard
Cut</source>
        <translation>剪切所选内容并将其放到剪贴板上
剪切</translation>
    </message>
    <message>
        <source>Insert Clipboard contents
Paste</source>
        <translation>插入剪贴板内容
粘贴</translation>
    </message>
    <message>
        <source>Undo the last action
Undo</source>
        <translation>撤销上一步操作
撤销</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>显示程序信息、版本号和版权
关于</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>退出应用程序；提示保存文档
退出</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>显示或隐藏工具栏
切换工具栏</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>显示或隐藏状态栏
切换状态栏</translation>
    </message>
    <message>
        <source>Read the file shown again from the disk
Reload</source>
        <translation>从磁盘重新读取显示的文件
重新加载</translation>
    </message>
    <message>
        <source>Print the page as large as it looks on the screen
Print at Screen Size</source>
        <translation>按页面在屏幕上显示的大小打印
按屏幕大小打印</translation>
    </message>
    <message>
        <source>Find a sample by the text of its label
Find</source>
        <translation>按标签文字查找样本
查找</translation>
    </message>
    <message>
        <source>Find the next sample whose label holds the text
Find Next</source>
        <translation>查找标签含有该文字的下一个样本
查找下一个</translation>
    </message>
    <message>
        <source>Find the previous sample whose label holds the text
Find Previous</source>
        <translation>查找标签含有该文字的上一个样本
查找上一个</translation>
    </message>
    <message>
        <source>Show the page larger
Zoom In</source>
        <translation>放大显示页面
放大</translation>
    </message>
    <message>
        <source>Show the page smaller
Zoom Out</source>
        <translation>缩小显示页面
缩小</translation>
    </message>
    <message>
        <source>Show the page one image pixel to one screen pixel
Actual Size</source>
        <translation>按一个图像像素对应一个屏幕像素显示页面
实际大小</translation>
    </message>
    <message>
        <source>Go to a page or a sample by its number
Go To</source>
        <translation>按编号转到某一页或某个样本
转到</translation>
    </message>
    <message>
        <source>Go to the first page
First Page</source>
        <translation>转到第一页
第一页</translation>
    </message>
    <message>
        <source>Go to the last page
Last Page</source>
        <translation>转到最后一页
最后一页</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>打开此文档</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>新建(&amp;N)	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>打开(&amp;O)...	Ctrl+O</translation>
    </message>
    <message>
        <source>Reloa&amp;d	F5</source>
        <translation>重新加载(&amp;D)	F5</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>保存(&amp;S)	Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>打印(&amp;P)...	Ctrl+P</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>打印预览(&amp;V)</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>打印设置(&amp;R)...</translation>
    </message>
    <message>
        <source>Print at Screen Si&amp;ze</source>
        <translation>按屏幕大小打印(&amp;Z)</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>撤销(&amp;U)	Ctrl+Z</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>剪切(&amp;T)	Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>复制(&amp;C)	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>粘贴(&amp;P)	Ctrl+V</translation>
    </message>
    <message>
        <source>&amp;Find...	Ctrl+F</source>
        <translation>查找(&amp;F)...	Ctrl+F</translation>
    </message>
    <message>
        <source>Find &amp;Next	F3</source>
        <translation>查找下一个(&amp;N)	F3</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious	Shift+F3</source>
        <translation>查找上一个(&amp;V)	Shift+F3</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>Zoom &amp;In	Ctrl+=</source>
        <translation>放大(&amp;I)	Ctrl+=</translation>
    </message>
    <message>
        <source>Zoom &amp;Out	Ctrl+-</source>
        <translation>缩小(&amp;O)	Ctrl+-</translation>
    </message>
    <message>
        <source>&amp;Actual Size	Ctrl+0</source>
        <translation>实际大小(&amp;A)	Ctrl+0</translation>
    </message>
    <message>
        <source>&amp;Go To...	Ctrl+G</source>
        <translation>转到(&amp;G)...	Ctrl+G</translation>
    </message>
    <message>
        <source>&amp;First Page	Ctrl+Home</source>
        <translation>第一页(&amp;F)	Ctrl+Home</translation>
    </message>
    <message>
        <source>&amp;Last Page	Ctrl+End</source>
        <translation>最后一页(&amp;L)	Ctrl+End</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Quorlin...</source>
        <translation>关于 Quorlin(&amp;A)...</translation>
    </message>
</context>
<context>
    <name>SampleDetails</name>
    <message>
        <source>Record %1, at byte %2: %3 × %4 pixels, %5 line, label “%6”</source>
        <translation>记录 %1（字节 %2 处）：%3 × %4 像素，%5 条真值线，标签“%6”</translation>
    </message>
    <message>
        <source>Record %1, at byte %2: %3 × %4 pixels, %5 lines, label “%6”</source>
        <translation>记录 %1（字节 %2 处）：%3 × %4 像素，%5 条真值线，标签“%6”</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>usage: quorlin [--] [FILE.tcs]
       quorlin /p FILE.tcs                        print its first page, then end
       quorlin /pt FILE.tcs PRINTER DRIVER PORT   the same on the named printer
       quorlin /Unregister                        remove Quorlin&apos;s settings
       quorlin -h | --help | --version

Shows the samples of a TCS file five to a page. Page Down and Page Up turn pages.
A switch is &apos;/&apos; or &apos;-&apos; followed by a word the command line knows; any other argument
that begins with &apos;-&apos; is ignored; after --, no argument is a switch.
</source>
        <translation>用法：quorlin [--] [文件.tcs]
      quorlin /p 文件.tcs                         打印它的第一页，然后结束
      quorlin /pt 文件.tcs 打印机 驱动程序 端口   同上，在指定的打印机上打印
      quorlin /Unregister                         删除 Quorlin 的设置
      quorlin -h | --help | --version

按每页五个显示 TCS 文件中的样本。按 Page Down 和 Page Up 翻页。
开关是“/”或“-”后跟命令行认识的单词；以“-”开头的其他参数被忽略；
-- 之后的参数都不是开关。
</translation>
    </message>
</context>
</TS>
