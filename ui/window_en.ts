<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- The windows' fixed texts, written in Chinese in the code, in English. -->
<context>
    <name>chicago</name>
    <message>
        <source>编制：</source>
        <translation>Compiling:</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;芝加哥雨型生成器&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;按芝加哥雨型生成设计暴雨过程线, 导出 CSV、SWMM、IDF 校核表、图片与设计报告; 拟合暴雨强度公式。&lt;/p&gt;&lt;p&gt;许可证: GPL-3.0 (程序随附 LICENSE)。本程序链接 Qt (GPL-3.0 / LGPL-3.0), 其余第三方部分的许可见 THIRD-PARTY-NOTICES。&lt;/p&gt;&lt;p&gt;源代码: 与本程序同一发布页面的 chicago-storm-%1-source.tar.xz (本项目、所用 Qt 源代码与补丁、构建脚本)。&lt;/p&gt;&lt;p&gt;Olmaren 设计编写&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Chicago storm generator&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;Makes Chicago design storms and gives them out as CSV, SWMM, the IDF check, pictures and design reports; fits rain intensity formulas.&lt;/p&gt;&lt;p&gt;Licence: GPL-3.0 (LICENSE comes with the program). The program links Qt (GPL-3.0 / LGPL-3.0); the other third-party parts&apos; licences are in THIRD-PARTY-NOTICES.&lt;/p&gt;&lt;p&gt;Source: chicago-storm-%1-source.tar.xz on the same release page as the program (this project, the Qt sources and patches it uses, the build scripts).&lt;/p&gt;&lt;p&gt;Written by Olmaren&lt;/p&gt;</translation>
    </message>
    <message>
        <source>用户手册 %1 不在程序旁边（%2）</source>
        <translation>The user guide %1 is not beside the program (%2)</translation>
    </message>
    <message>
        <source>无法打开用户手册 %1</source>
        <translation>The user guide cannot be opened: %1</translation>
    </message>
    <message>
        <source>无法打开文件夹 %1</source>
        <translation>The folder cannot be opened: %1</translation>
    </message>
    <message>
        <source>无法启动 %1</source>
        <translation>Cannot start %1</translation>
    </message>
    <message>
        <source>正在计算雨型并写入 raindata.txt…</source>
        <translation>Computing the storm and writing raindata.txt…</translation>
    </message>
    <message>
        <source>正在生成雨型</source>
        <translation>Generating the storm</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于(&amp;A)…</source>
        <translation>&amp;About…</translation>
    </message>
    <message>
        <source>最近打开的公式(&amp;L)</source>
        <translation>Recent formu&amp;las</translation>
    </message>
    <message>
        <source>新建雨型(&amp;N)…</source>
        <translation>&amp;New storm…</translation>
    </message>
    <message>
        <source>打开所在文件夹(&amp;O)</source>
        <translation>&amp;Open the folder</translation>
    </message>
    <message>
        <source>关于芝加哥雨型生成器</source>
        <translation>About Chicago storm generator</translation>
    </message>
    <message>
        <source>发布机构</source>
        <translation>Published by</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>出处</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>按暴雨强度公式报告的雨型表：逐分钟 1…T，雨峰在 r·T，单位 mm/min，保留 3 位小数，末行为各列合计。</source>
        <translation>The design table as formula reports print it: minutes 1…T, the peak at r·T, in mm/min to 3 decimals; the last row holds each column&apos;s total.</translation>
    </message>
    <message>
        <source>芝加哥雨型生成器</source>
        <translation>Chicago storm generator</translation>
    </message>
    <message>
        <source>Olmaren 设计编写 · 芝加哥雨型生成器 1.0   </source>
        <translation>Olmaren · Chicago storm generator 1.0   </translation>
    </message>
    <message>
        <source>Olmaren芝加哥雨型生成器</source>
        <translation>Olmaren Chicago storm generator</translation>
    </message>
    <message>
        <source>雨型数据</source>
        <translation>Storm data</translation>
    </message>
    <message>
        <source>芝加哥暴雨曲线</source>
        <translation>Chicago design storm</translation>
    </message>
    <message>
        <source>降雨历时(min)</source>
        <translation>Duration (min)</translation>
    </message>
    <message>
        <source>P = %1 年</source>
        <translation>P = %1 years</translation>
    </message>
    <message>
        <source>t = %1 分钟（雨量 mm）</source>
        <translation>t = %1 minutes (depth mm)</translation>
    </message>
    <message>
        <source>从雨量记录编制公式</source>
        <translation>Formula from a rain record</translation>
    </message>
    <message>
        <source>历时 t（分钟）</source>
        <translation>Duration t (minutes)</translation>
    </message>
    <message>
        <source>导出设计雨型表</source>
        <translation>Export the design table</translation>
    </message>
    <message>
        <source>拟合公式</source>
        <translation>Fit a formula</translation>
    </message>
    <message>
        <source>暴雨强度 i（mm/min）</source>
        <translation>Intensity i (mm/min)</translation>
    </message>
    <message>
        <source>重现期 P（年）</source>
        <translation>Return period P (years)</translation>
    </message>
    <message>
        <source>生成标准芝加哥雨型</source>
        <translation>Chicago design storm</translation>
    </message>
    <message>
        <source>生成雨型</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>注:峰值比例值表征雨峰位置,取值范围为[0,1]</source>
        <translation>Note: r, the peak&apos;s place, from 0 to 1</translation>
    </message>
    <message>
        <source>r值超出取值范围！</source>
        <translation>r is out of range!</translation>
    </message>
    <message>
        <source>重现期%1年，降雨历时%2分钟，累计雨量为%3毫米.</source>
        <translation>P = %1 years, T = %2 minutes, total %3 mm.</translation>
    </message>
    <message>
        <source>芝加哥雨型</source>
        <translation>Chicago storm</translation>
    </message>
    <message>
        <source>时间(min)</source>
        <translation>Time (min)</translation>
    </message>
    <message>
        <source>降雨强度(mm/min)</source>
        <translation>Intensity (mm/min)</translation>
    </message>
    <message>
        <source>降雨历时</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>打开公式文件(&amp;O)…</source>
        <translation>&amp;Open formula file…</translation>
    </message>
    <message>
        <source>打开公式文件</source>
        <translation>Open formula file</translation>
    </message>
    <message>
        <source>拟合公式(&amp;F)…</source>
        <translation>&amp;Fit a formula…</translation>
    </message>
    <message>
        <source>从雨量记录编制公式(&amp;R)…</source>
        <translation>Formula from a &amp;rain record…</translation>
    </message>
    <message>
        <source>公式文件 (*.toml);;所有文件 (*)</source>
        <translation>Formula files (*.toml);;All files (*)</translation>
    </message>
    <message>
        <source>公式文件 (*.toml)</source>
        <translation>Formula files (*.toml)</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>复制雨量摘要(&amp;M)</source>
        <translation>Copy the su&amp;mmary</translation>
    </message>
    <message>
        <source>复制图表为图片(&amp;I)</source>
        <translation>Copy the chart as &amp;image</translation>
    </message>
    <message>
        <source>保存图表为图片(&amp;S)…</source>
        <translation>&amp;Save the chart as a picture…</translation>
    </message>
    <message>
        <source>保存图表为图片</source>
        <translation>Save the chart as a picture</translation>
    </message>
    <message>
        <source>导出 CSV(&amp;V)…</source>
        <translation>Export CS&amp;V…</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>导出 SWMM(&amp;W)…</source>
        <translation>Export SWM&amp;M…</translation>
    </message>
    <message>
        <source>导出 SWMM</source>
        <translation>Export SWMM</translation>
    </message>
    <message>
        <source>导出 IDF 校核表(&amp;D)…</source>
        <translation>Export the I&amp;DF check…</translation>
    </message>
    <message>
        <source>导出 IDF 校核表</source>
        <translation>Export the IDF check</translation>
    </message>
    <message>
        <source>导出设计雨型表(&amp;T)…</source>
        <translation>Export the design &amp;table…</translation>
    </message>
    <message>
        <source>写入SWMM模型(&amp;G)…</source>
        <translation>Write into a SWMM model (&amp;G)…</translation>
    </message>
    <message>
        <source>写入SWMM模型</source>
        <translation>Write into a SWMM model</translation>
    </message>
    <message>
        <source>报告(&amp;R)…</source>
        <translation>&amp;Report…</translation>
    </message>
    <message>
        <source>设计计算书</source>
        <translation>Design report</translation>
    </message>
    <message>
        <source>CSV (*.csv);;所有文件 (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>CSV 表格 (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>PDF 文档 (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>SWMM 时间序列 (*.dat *.txt)</source>
        <translation>SWMM time series (*.dat *.txt)</translation>
    </message>
    <message>
        <source>SWMM 模型 (*.inp)</source>
        <translation>SWMM models (*.inp)</translation>
    </message>
    <message>
        <source>SWMM 模型</source>
        <translation>SWMM model</translation>
    </message>
    <message>
        <source>SWMM 序列名</source>
        <translation>SWMM series name</translation>
    </message>
    <message>
        <source>图片 (*.png *.svg *.pdf)</source>
        <translation>Pictures (*.png *.svg *.pdf)</translation>
    </message>
    <message>
        <source>雨量记录 (*.csv *.csv.gz *.csv.xz);;所有文件 (*)</source>
        <translation>Rain records (*.csv *.csv.gz *.csv.xz);;All files (*)</translation>
    </message>
    <message>
        <source>YYYY-MM-DD HH:MM，留空：不标日期</source>
        <translation>YYYY-MM-DD HH:MM; empty: no dates</translation>
    </message>
    <message>
        <source>CSV：minute,depth_mm（或 intensity_mm_per_min）</source>
        <translation>CSV: minute,depth_mm (or intensity_mm_per_min)</translation>
    </message>
    <message>
        <source>CSV：时间,雨量 mm（time,depth_mm），可为 .csv.gz 或 .csv.xz</source>
        <translation>CSV: time,depth_mm; may be .csv.gz or .csv.xz</translation>
    </message>
    <message>
        <source>r 的依据</source>
        <translation>Basis of r</translation>
    </message>
    <message>
        <source>任意 P</source>
        <translation>any P</translation>
    </message>
    <message>
        <source>保存公式文件</source>
        <translation>Save the formula file</translation>
    </message>
    <message>
        <source>保存公式文件…</source>
        <translation>Save the formula file…</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>Formula</translation>
    </message>
    <message>
        <source>公式形式</source>
        <translation>Formula form</translation>
    </message>
    <message>
        <source>公式文件</source>
        <translation>Formula file</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>典型暴雨</source>
        <translation>Typical storm</translation>
    </message>
    <message>
        <source>内联格式（每行以序列名开头，可贴入 [TIMESERIES]）</source>
        <translation>Inline (every line begins with the name, for pasting into [TIMESERIES])</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>出处：</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>分块步长(min)</source>
        <translation>Block step (min)</translation>
    </message>
    <message>
        <source>列出全部时段（长历时暴雨的时段表不省略）</source>
        <translation>List every block (a long storm&apos;s table in full)</translation>
    </message>
    <message>
        <source>区间</source>
        <translation>Bands</translation>
    </message>
    <message>
        <source>区间参数</source>
        <translation>Bands&apos; coefficients</translation>
    </message>
    <message>
        <source>单一重现期</source>
        <translation>Single periods</translation>
    </message>
    <message>
        <source>单位 mm/min，保留 3 位小数，末行为各列合计。</source>
        <translation>In mm/min to 3 decimals; the last row holds each column&apos;s total.</translation>
    </message>
    <message>
        <source>历时（分钟）</source>
        <translation>Duration (minutes)</translation>
    </message>
    <message>
        <source>原模型另存为 .bak</source>
        <translation>Keep the model as it was as .bak</translation>
    </message>
    <message>
        <source>参数估计</source>
        <translation>Estimation</translation>
    </message>
    <message>
        <source>发布单位</source>
        <translation>Publisher</translation>
    </message>
    <message>
        <source>发布机构：</source>
        <translation>Published by:</translation>
    </message>
    <message>
        <source>取样</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>同频率分析法（按典型暴雨缩放）</source>
        <translation>Same frequency (a typical storm scaled)</translation>
    </message>
    <message>
        <source>城市</source>
        <translation>City</translation>
    </message>
    <message>
        <source>城市：</source>
        <translation>City:</translation>
    </message>
    <message>
        <source>填入参数</source>
        <translation>Fill in</translation>
    </message>
    <message>
        <source>大小(像素)</source>
        <translation>Size (pixels)</translation>
    </message>
    <message>
        <source>如 1,2,3,5,10</source>
        <translation>e.g. 1,2,3,5,10</translation>
    </message>
    <message>
        <source>如 1-10,10-100；空：一个区间</source>
        <translation>e.g. 1-10,10-100; empty: one band</translation>
    </message>
    <message>
        <source>如 1;2;3;5;10</source>
        <translation>e.g. 1;2;3;5;10</translation>
    </message>
    <message>
        <source>审核</source>
        <translation>Approved by</translation>
    </message>
    <message>
        <source>嵌套时段雨型（各 kΔt 时段雨量均为公式雨量）</source>
        <translation>Nested blocks (every kΔt window holds the formula&apos;s depth)</translation>
    </message>
    <message>
        <source>年</source>
        <translation>yr</translation>
    </message>
    <message>
        <source> 年</source>
        <translation> years</translation>
    </message>
    <message>
        <source>年份：</source>
        <translation>Years:</translation>
    </message>
    <message>
        <source>年多个样法</source>
        <translation>Annual exceedance</translation>
    </message>
    <message>
        <source>年最大值法</source>
        <translation>Annual maxima</translation>
    </message>
    <message>
        <source>年最大值雨量 mm（频率分析）</source>
        <translation>Annual maximum depth, mm (frequency analysis)</translation>
    </message>
    <message>
        <source>广义极值 GEV</source>
        <translation>Generalised extreme value (GEV)</translation>
    </message>
    <message>
        <source>总公式</source>
        <translation>Overall</translation>
    </message>
    <message>
        <source>报告编号</source>
        <translation>Report number</translation>
    </message>
    <message>
        <source>拟合</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>指数分布</source>
        <translation>Exponential</translation>
    </message>
    <message>
        <source>按暴雨强度公式报告的雨型表：逐分钟 1…T，雨峰在 r·T，</source>
        <translation>The design table as formula reports print it: minutes 1…T, the peak at r·T,</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>校核</source>
        <translation>Checked by</translation>
    </message>
    <message>
        <source>格式由扩展名决定：.png、.svg 或 .pdf</source>
        <translation>The extension chooses the format: .png, .svg or .pdf</translation>
    </message>
    <message>
        <source>模型文件</source>
        <translation>Model file</translation>
    </message>
    <message>
        <source>模拟日期</source>
        <translation>Simulation dates</translation>
    </message>
    <message>
        <source>模拟时段覆盖暴雨，其后再算</source>
        <translation>Cover the storm, then run on for</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>留空：1 分钟</source>
        <translation>empty: 1 minute</translation>
    </message>
    <message>
        <source>留空：1</source>
        <translation>empty: 1</translation>
    </message>
    <message>
        <source>留空：5 分钟</source>
        <translation>empty: 5 minutes</translation>
    </message>
    <message>
        <source>留空：当天</source>
        <translation>empty: today</translation>
    </message>
    <message>
        <source>留空：报告中留线手填</source>
        <translation>empty: a line to fill in by hand</translation>
    </message>
    <message>
        <source>留空：逐分钟</source>
        <translation>empty: minute by minute</translation>
    </message>
    <message>
        <source>皮尔逊 III 型</source>
        <translation>Pearson type III</translation>
    </message>
    <message>
        <source>矩法（GEV：L-矩法）</source>
        <translation>Moments (GEV: L-moments)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>确定后，A、b、c、n 与 P 填入参数窗口，可再修改。</source>
        <translation>OK fills A, b, c, n and P into the parameter window, to be changed there.</translation>
    </message>
    <message>
        <source>编制</source>
        <translation>Prepared by</translation>
    </message>
    <message>
        <source>编制单位</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>缩放系数</source>
        <translation>Scale factor</translation>
    </message>
    <message>
        <source>耿贝尔</source>
        <translation>Gumbel</translation>
    </message>
    <message>
        <source>表格内容</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>表格文件</source>
        <translation>Table file</translation>
    </message>
    <message>
        <source>读取并编制</source>
        <translation>Read and compile</translation>
    </message>
    <message>
        <source>起始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>适线法（最小二乘）</source>
        <translation>Curve fitting (least squares)</translation>
    </message>
    <message>
        <source>重现期 P</source>
        <translation>Return period P</translation>
    </message>
    <message>
        <source>重现期 P(年)</source>
        <translation>Return period P (years)</translation>
    </message>
    <message>
        <source>重现期(年)</source>
        <translation>Return period (years)</translation>
    </message>
    <message>
        <source>雨型</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>雨强 mm/min</source>
        <translation>Intensity mm/min</translation>
    </message>
    <message>
        <source>雨量 mm</source>
        <translation>Depth mm</translation>
    </message>
    <message>
        <source>雨量计</source>
        <translation>Rain gage</translation>
    </message>
    <message>
        <source>雨量计读取雨量文件时改为读取此序列</source>
        <translation>Set a gage that reads a rain file to this series</translation>
    </message>
    <message>
        <source>雨量记录</source>
        <translation>Rain record</translation>
    </message>
    <message>
        <source>项目名称</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>频率分布</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>频率曲线 历时</source>
        <translation>Frequency curve, duration</translation>
    </message>
    <message>
        <source>典型暴雨-24h.csv</source>
        <translation>typical-storm-24h.csv</translation>
    </message>
    <message>
        <source>历时</source>
        <translation>Durations</translation>
    </message>
</context>
</TS>
