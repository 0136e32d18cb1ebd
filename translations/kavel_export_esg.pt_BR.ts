<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Dialog_MSSQL_ExportEsg</name>
    <message>
        <source>Configure MS SQL Server</source>
        <translation>Configurar MS SQL Server</translation>
    </message>
    <message>
        <source>Note: for more advanced options, use the ODBC option in the menu.</source>
        <translation>Observação: para opções mais avançadas, use a opção ODBC do menu.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVER\INSTANCE:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;SQL Server&lt;/b&gt; SERVIDOR\INSTÂNCIA:&lt;br/&gt;dbserver\SQLEXPRESS&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>With Integrated Windows authentication (more secure)</source>
        <translation>Com autenticação integrada do Windows (mais segura)</translation>
    </message>
    <message>
        <source>SPN (Optional):</source>
        <translation>SPN (opcional):</translation>
    </message>
    <message>
        <source>With SQL Server authentication using a login ID and password entered by the user</source>
        <translation>Com autenticação do SQL Server, usando um ID de login e uma senha informados pelo usuário</translation>
    </message>
    <message>
        <source>Login ID:</source>
        <translation>ID de login:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Senha:</translation>
    </message>
    <message>
        <source>Minimum driver version</source>
        <translation>Versão mínima do driver</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To avoid issues with older drivers, please use at least version 18 of the Microsoft ODBC Driver for SQL Server. You can download the latest version from &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, ensure that you select the x64 option.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Para evitar problemas com drivers antigos, use pelo menos a versão 18 do Microsoft ODBC Driver for SQL Server. Você pode baixar a versão mais recente &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;aqui&lt;/a&gt;; não deixe de escolher a opção x64.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Specify driver</source>
        <translation>Especificar driver</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Criptografar</translation>
    </message>
    <message>
        <source>Strict</source>
        <translation>Estrito</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>Trust Server Certificate (&lt;b&gt;Allow unverified server certificates)</source>
        <translation>Confiar no certificado do servidor (&lt;b&gt;permitir certificados de servidor não verificados)</translation>
    </message>
    <message>
        <source>Database Name:</source>
        <translation>Nome do banco de dados:</translation>
    </message>
    <message>
        <source>Scan Server</source>
        <translation>Varrer servidor</translation>
    </message>
</context>
<context>
    <name>Window_ExportEsg</name>
    <message>
        <source>Kavel - Export ESG</source>
        <translation>Kavel - Exportação ESG</translation>
    </message>
    <message>
        <source>Task:</source>
        <translation>Tarefa:</translation>
    </message>
    <message>
        <source>of</source>
        <translation>de</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Export All and Recent Events from Database:</source>
        <translation>Exportar todos os eventos e os recentes do banco de dados:</translation>
    </message>
    <message>
        <source>Export as far back as:</source>
        <translation>Exportar a partir de:</translation>
    </message>
    <message>
        <source>Use Archive file for older events from the same Database</source>
        <translation>Usar o arquivo Histórico para os eventos mais antigos do mesmo banco de dados</translation>
    </message>
    <message>
        <source>Export Archive Events from Database (optional):</source>
        <translation>Exportar eventos históricos do banco de dados (opcional):</translation>
    </message>
    <message>
        <source>Export Archive Events until, and All Events after:</source>
        <translation>Exportar eventos históricos até, e todos os eventos depois de:</translation>
    </message>
    <message>
        <source>to Folder:</source>
        <translation>para a pasta:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>What File</source>
        <translation>Qual arquivo</translation>
    </message>
    <message>
        <source>Auto Update
Schedule</source>
        <translation>Agenda de
atualização</translation>
    </message>
    <message>
        <source>Trigger Task Updates
for which tasks...</source>
        <translation>Iniciar atualização
de quais tarefas...</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; File:</source>
        <translation>Arquivo &quot;Muito recente&quot;:</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>This Task</source>
        <translation>Esta tarefa</translation>
    </message>
    <message>
        <source>All Tasks</source>
        <translation>Todas as tarefas</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; File:</source>
        <translation>Arquivo &quot;Recente&quot;:</translation>
    </message>
    <message>
        <source>&quot;All&quot; File:</source>
        <translation>Arquivo &quot;Tudo&quot;:</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>HORAS</translation>
    </message>
    <message>
        <source>&quot;Archive&quot; File:</source>
        <translation>Arquivo &quot;Histórico&quot;:</translation>
    </message>
    <message>
        <source>Enable Auto Updates</source>
        <translation>Ativar atualizações automáticas</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Parar atualizações</translation>
    </message>
    <message>
        <source>&quot;Very Recent&quot; covers the last</source>
        <translation>&quot;Muito recente&quot; abrange os últimos</translation>
    </message>
    <message>
        <source>days</source>
        <translation>dias</translation>
    </message>
    <message>
        <source>&quot;Recent&quot; covers approximately the last two months (more precisely, it covers back to the beginning of the calendar month that contains the day six weeks prior to today&apos;s date).</source>
        <translation>&quot;Recente&quot; abrange aproximadamente os últimos dois meses (mais precisamente, volta até o início do mês civil que contém o dia de seis semanas atrás).</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in 30 seconds...</source>
        <translation>Exportação inicial (todas as tarefas) em 30 segundos...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Erros:</translation>
    </message>
    <message>
        <source>Clear Errors</source>
        <translation>Limpar erros</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>Set All/Recent Database Source</source>
        <translation>Definir banco de dados de Tudo/Recente</translation>
    </message>
    <message>
        <source>Set Archive Database Source</source>
        <translation>Definir banco de dados do Histórico</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avançado</translation>
    </message>
    <message>
        <source>Add Index to Database</source>
        <translation>Adicionar índice ao banco de dados</translation>
    </message>
    <message>
        <source>Remove Index from Database</source>
        <translation>Remover índice do banco de dados</translation>
    </message>
    <message>
        <source>Import from MS Access</source>
        <translation>Importar do MS Access</translation>
    </message>
    <message>
        <source>Import from MS SQL Server</source>
        <translation>Importar do MS SQL Server</translation>
    </message>
    <message>
        <source>Import from custom ODBC source</source>
        <translation>Importar de fonte ODBC personalizada</translation>
    </message>
    <message>
        <source>Import from custom ODBC connection string</source>
        <translation>Importar de string de conexão ODBC personalizada</translation>
    </message>
    <message>
        <source>Clear Primary Database Source</source>
        <translation>Limpar banco de dados principal</translation>
    </message>
    <message>
        <source>Clear Archive Database Source</source>
        <translation>Limpar banco de dados do Histórico</translation>
    </message>
    <message>
        <source>Set Start Date for Export</source>
        <translation>Definir data inicial da exportação</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Definir data de transição Histórico/Tudo</translation>
    </message>
    <message>
        <source>Set Output Folder</source>
        <translation>Definir pasta de saída</translation>
    </message>
    <message>
        <source>Add Task</source>
        <translation>Adicionar tarefa</translation>
    </message>
    <message>
        <source>Remove Current Task</source>
        <translation>Remover tarefa atual</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Sai&amp;r</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Mostrar arquivo de configurações</translation>
    </message>
    <message>
        <source>Add to Primary</source>
        <translation>Adicionar ao principal</translation>
    </message>
    <message>
        <source>Add to Archive</source>
        <translation>Adicionar ao Histórico</translation>
    </message>
    <message>
        <source>Remove from Primary</source>
        <translation>Remover do principal</translation>
    </message>
    <message>
        <source>Remove from Archive</source>
        <translation>Remover do Histórico</translation>
    </message>
    <message>
        <source>SQLite database file</source>
        <translation>Arquivo de banco de dados SQLite</translation>
    </message>
</context>
<context>
    <name>export_esg</name>
    <message>
        <source>Saving config</source>
        <translation>Salvando a configuração</translation>
    </message>
    <message>
        <source>Loading Config</source>
        <translation>Carregando a configuração</translation>
    </message>
    <message>
        <source>ODBC: %1</source>
        <translation>ODBC: %1</translation>
    </message>
    <message>
        <source>%1 --&gt; %2</source>
        <translation>%1 --&gt; %2</translation>
    </message>
    <message>
        <source>Not configured</source>
        <translation>Não configurado</translation>
    </message>
    <message>
        <source>Error saving password: %1</source>
        <translation>Erro ao salvar a senha: %1</translation>
    </message>
    <message>
        <source>
Please check if the database file %1 is in the folder.</source>
        <translation>
Verifique se o arquivo de banco de dados %1 está na pasta.</translation>
    </message>
    <message>
        <source>
Please check if the database file is in the folder.</source>
        <translation>
Verifique se o arquivo de banco de dados está na pasta.</translation>
    </message>
    <message>
        <source>
NOTE: this error can occur when the required ODBC drivers for SQL are not available. Please ensure that the latest drivers (x64 version) are installed from </source>
        <translation>
OBSERVAÇÃO: este erro pode ocorrer quando os drivers ODBC para SQL necessários não estão disponíveis. Verifique se os drivers mais recentes (versão x64) estão instalados a partir de </translation>
    </message>
    <message>
        <source>Could not write to progress file: %1
Detail: %2</source>
        <translation>Não foi possível gravar no arquivo de progresso: %1
Detalhe: %2</translation>
    </message>
    <message>
        <source>Querying database</source>
        <translation>Consultando o banco de dados</translation>
    </message>
    <message>
        <source>Fetching data (%1 rows)</source>
        <translation>Buscando dados (%1 linhas)</translation>
    </message>
    <message>
        <source>Disconnecting from database</source>
        <translation>Desconectando do banco de dados</translation>
    </message>
    <message>
        <source>Testing if file has changed</source>
        <translation>Verificando se o arquivo mudou</translation>
    </message>
    <message>
        <source>Could not check the content of the original file: %1
against: %2
Detail: %3</source>
        <translation>Não foi possível comparar o conteúdo do arquivo original: %1
com: %2
Detalhe: %3</translation>
    </message>
    <message>
        <source>Must set Archive/All changeover date (in File menu)</source>
        <translation>É preciso definir a data de transição Histórico/Tudo (no menu Arquivo)</translation>
    </message>
    <message>
        <source>Requires output folder</source>
        <translation>Requer uma pasta de saída</translation>
    </message>
    <message>
        <source>Task setup is incomplete: %1</source>
        <translation>A configuração da tarefa está incompleta: %1</translation>
    </message>
    <message>
        <source>Output folder does not exist, you must manually create it first:
%1</source>
        <translation>A pasta de saída não existe; primeiro você precisa criá-la manualmente:
%1</translation>
    </message>
    <message>
        <source>Connecting to database</source>
        <translation>Conectando ao banco de dados</translation>
    </message>
    <message>
        <source>Check if data timestamps have changed</source>
        <translation>Verificando se os carimbos de data/hora dos dados mudaram</translation>
    </message>
    <message>
        <source>Finished successfully</source>
        <translation>Concluído com sucesso</translation>
    </message>
    <message>
        <source>Opening temporary file</source>
        <translation>Abrindo arquivo temporário</translation>
    </message>
    <message>
        <source>Replacing file</source>
        <translation>Substituindo arquivo</translation>
    </message>
    <message>
        <source>Discarding file, has not changed</source>
        <translation>Descartando arquivo: não mudou</translation>
    </message>
    <message>
        <source>Could not write to temporary file: %1
Detail: %2</source>
        <translation>Não foi possível gravar no arquivo temporário: %1
Detalhe: %2</translation>
    </message>
    <message>
        <source>
ODBC Error:
%1</source>
        <translation>
Erro ODBC:
%1</translation>
    </message>
    <message>
        <source>Triggering task %1 (%2)</source>
        <translation>Iniciando tarefa %1 (%2)</translation>
    </message>
    <message>
        <source>Update CANCELLED</source>
        <translation>Atualização CANCELADA</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelada</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Writing current errors file for task %1</source>
        <translation>Gravando o arquivo de erros atuais da tarefa %1</translation>
    </message>
    <message>
        <source>Export run failed</source>
        <translation>A exportação falhou</translation>
    </message>
    <message>
        <source>Was not able to query sys.databases table (wrong number of returned columns)</source>
        <translation>Não foi possível consultar a tabela sys.databases (número incorreto de colunas retornadas)</translation>
    </message>
    <message>
        <source>Scan drivers</source>
        <translation>Procurar drivers</translation>
    </message>
    <message>
        <source>Scan Server for Databases</source>
        <translation>Procurar bancos de dados no servidor</translation>
    </message>
    <message>
        <source>Configure ODBC</source>
        <translation>Configurar ODBC</translation>
    </message>
    <message>
        <source>Success!
Found %1 databases on server.
(They have been loaded in the Database Name list)</source>
        <translation>Sucesso!
Foram encontrados %1 bancos de dados no servidor.
(Eles foram carregados na lista Nome do banco de dados)</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Sucesso!</translation>
    </message>
    <message>
        <source>Add Index</source>
        <translation>Adicionar índice</translation>
    </message>
    <message>
        <source>Database not configured</source>
        <translation>Banco de dados não configurado</translation>
    </message>
    <message>
        <source>Add Index to the database?
This will speed up the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index already exists.</source>
        <translation>Adicionar o índice ao banco de dados?
Isso acelera as consultas de exportação.

Observação: o processo pode levar um minuto para terminar.

Observação: você verá uma mensagem de erro se o índice já existir.</translation>
    </message>
    <message>
        <source>Remove Index</source>
        <translation>Remover índice</translation>
    </message>
    <message>
        <source>Remove Index from the database?
This will slow down the export queries.

Note: It could take a minute to finish the process.

Note: You will see an error message if the index does not exist.</source>
        <translation>Remover o índice do banco de dados?
Isso torna as consultas de exportação mais lentas.

Observação: o processo pode levar um minuto para terminar.

Observação: você verá uma mensagem de erro se o índice não existir.</translation>
    </message>
    <message>
        <source>Test failed.
Do you want to use this database anyway?</source>
        <translation>O teste falhou.
Deseja usar este banco de dados mesmo assim?</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;Warning: you are using an outdated version of the Microsoft ODBC Driver for SQL Server. Please upgrade to the newest version, available &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;here&lt;/a&gt;, and ensure that you select the x64 version.</source>
        <translation>&lt;br&gt;&lt;br&gt;Aviso: você está usando uma versão desatualizada do Microsoft ODBC Driver for SQL Server. Atualize para a versão mais recente, disponível &lt;a href=&quot;https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server&quot;&gt;aqui&lt;/a&gt;, e não deixe de escolher a versão x64.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (wrong number of returned columns)</source>
        <translation>Não foi possível consultar a tabela Source (número incorreto de colunas retornadas)</translation>
    </message>
    <message>
        <source>Was not able to query Source table (could not fetch)</source>
        <translation>Não foi possível consultar a tabela Source (não foi possível buscar as linhas)</translation>
    </message>
    <message numerus="yes">
        <source>&lt;html&gt;&lt;body&gt;Success!&lt;br&gt;Found %n event(s) in database.</source>
        <translation>
            <numerusform>&lt;html&gt;&lt;body&gt;Sucesso!&lt;br&gt;Foi encontrado %n evento no banco de dados.</numerusform>
            <numerusform>&lt;html&gt;&lt;body&gt;Sucesso!&lt;br&gt;Foram encontrados %n eventos no banco de dados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose ESG Database for %1</source>
        <translation>Escolha o banco de dados ESG para %1</translation>
    </message>
    <message>
        <source>MS Access Databases (*.mdb *.accdb);;All Files (*.*)</source>
        <translation>Bancos de dados MS Access (*.mdb *.accdb);;Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>Configure MS Access for %1</source>
        <translation>Configurar MS Access para %1</translation>
    </message>
    <message>
        <source>Configure MS SQL Server for %1</source>
        <translation>Configurar MS SQL Server para %1</translation>
    </message>
    <message>
        <source>Configure ODBC for %1</source>
        <translation>Configurar ODBC para %1</translation>
    </message>
    <message>
        <source>Set ODBC Connection String</source>
        <translation>Definir string de conexão ODBC</translation>
    </message>
    <message>
        <source>ODBC Connection String</source>
        <translation>String de conexão ODBC</translation>
    </message>
    <message>
        <source>Kavel Export ESG %1</source>
        <translation>Kavel Export ESG %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Enable Auto-Update</source>
        <translation>Ativar atualização automática</translation>
    </message>
    <message>
        <source>Stop Updating</source>
        <translation>Parar atualizações</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Kavel Export ESG</source>
        <translation>Kavel Export ESG</translation>
    </message>
    <message>
        <source>NOT YET SET</source>
        <translation>AINDA NÃO DEFINIDA</translation>
    </message>
    <message>
        <source>Startup export (all tasks) in %1 seconds...</source>
        <translation>Exportação inicial (todas as tarefas) em %1 segundos...</translation>
    </message>
    <message>
        <source>Delete Task</source>
        <translation>Excluir tarefa</translation>
    </message>
    <message>
        <source>Are you sure you want to DELETE the currently displayed task?</source>
        <translation>Tem certeza de que deseja EXCLUIR a tarefa exibida?</translation>
    </message>
    <message>
        <source>Invalid date, please try again.</source>
        <translation>Data inválida; tente novamente.</translation>
    </message>
    <message>
        <source>Date must be later than %1</source>
        <translation>A data deve ser posterior a %1</translation>
    </message>
    <message>
        <source>Export Start Date</source>
        <translation>Data inicial da exportação</translation>
    </message>
    <message>
        <source>Type the earliest date to export
Format: YYYY-MM-DD</source>
        <translation>Digite a data mais antiga a exportar
Formato: AAAA-MM-DD</translation>
    </message>
    <message>
        <source>Set Archive/All Changeover Date</source>
        <translation>Definir data de transição Histórico/Tudo</translation>
    </message>
    <message>
        <source>Export &quot;Archive&quot; events from BEFORE this date,
and export &quot;All&quot; events starting from AFTER this date.

You can use this setting to help limit the volume of data normally imported into Kavel.

Set the &quot;Archive&quot; database to the same as the usual database,
and set this date to the start of the usual period of interest (e.g. a few years ago).
Then the &quot;Archive&quot; will contain all prior events, which can optionally be loaded for extended analysis.

Format: YYYY-MM-DD</source>
        <translation>Exporta os eventos &quot;Histórico&quot; ANTERIORES a esta data
e os eventos &quot;Tudo&quot; POSTERIORES a esta data.

Esta configuração ajuda a limitar o volume de dados normalmente importado no Kavel.

Defina o banco de dados &quot;Histórico&quot; igual ao banco de dados habitual
e coloque esta data no início do período de interesse habitual (por exemplo, alguns anos atrás).
Assim, o &quot;Histórico&quot; conterá todos os eventos anteriores, que podem ser carregados, se desejado, para uma análise ampliada.

Formato: AAAA-MM-DD</translation>
    </message>
    <message>
        <source>Choose new Output Folder</source>
        <translation>Escolha a nova pasta de saída</translation>
    </message>
    <message>
        <source>Invalid option</source>
        <translation>Opção inválida</translation>
    </message>
    <message>
        <source>Can&apos;t set Archive database when using Archive file as older events from primary database.</source>
        <translation>Não é possível definir o banco de dados do Histórico quando o arquivo Histórico é usado para os eventos mais antigos do banco de dados principal.</translation>
    </message>
    <message>
        <source>Archive DB</source>
        <translation>BD do Histórico</translation>
    </message>
    <message>
        <source>Primary DB</source>
        <translation>BD principal</translation>
    </message>
    <message>
        <source>Clear Archive DB Setting</source>
        <translation>Limpar configuração do BD do Histórico</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Archive DB setting?</source>
        <translation>Tem certeza de que deseja limpar a configuração do BD do Histórico?</translation>
    </message>
    <message>
        <source>Clear Primary DB Setting</source>
        <translation>Limpar configuração do BD principal</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Primary DB setting?</source>
        <translation>Tem certeza de que deseja limpar a configuração do BD principal?</translation>
    </message>
    <message>
        <source>Quit Kavel Export ESG</source>
        <translation>Sair do Kavel Export ESG</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?
This program normally should stay running to keep the exported files up to date.</source>
        <translation>Tem certeza de que deseja sair?
Normalmente este programa deve continuar em execução para manter os arquivos exportados atualizados.</translation>
    </message>
    <message>
        <source>Kavel : Errors updating exported files</source>
        <translation>Kavel: erros ao atualizar os arquivos exportados</translation>
    </message>
    <message>
        <source>Please click the X icon to see the errors</source>
        <translation>Clique no ícone X para ver os erros</translation>
    </message>
    <message>
        <source>%1 Errors:</source>
        <translation>%1 erros:</translation>
    </message>
    <message>
        <source>Invalid Start Date: %1</source>
        <translation>Data inicial inválida: %1</translation>
    </message>
    <message>
        <source>Invalid &quot;All&quot; Events Start Date: %1</source>
        <translation>Data inicial dos eventos &quot;Tudo&quot; inválida: %1</translation>
    </message>
    <message>
        <source>Please report to BRENN: Crashpad did not init</source>
        <translation>Informe à BRENN: o Crashpad não foi iniciado</translation>
    </message>
    <message>
        <source>Use my system settings</source>
        <translation>Usar as configurações do sistema</translation>
    </message>
    <message>
        <source>Unknown UI language: %1</source>
        <translation>Idioma da interface desconhecido: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s decimal is more than one character: %1</source>
        <translation>Informe ao suporte: o separador decimal da localidade tem mais de um caractere: %1</translation>
    </message>
    <message>
        <source>Please report to support: Locale&apos;s zero digit is more than 1 character: %1</source>
        <translation>Informe ao suporte: o dígito zero da localidade tem mais de 1 caractere: %1</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: bulkqt</source>
        <translation>INFORMAR AO SUPORTE: tradução NÃO carregada: bulkqt</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation %1 NOT loaded: %2</source>
        <translation>INFORMAR AO SUPORTE: tradução %1 NÃO carregada: %2</translation>
    </message>
    <message>
        <source>REPORT TO SUPPORT: Translation NOT loaded: %1</source>
        <translation>INFORMAR AO SUPORTE: tradução NÃO carregada: %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>The new language is used from now on for new windows and messages.
Restart Kavel Export ESG to see it everywhere.</source>
        <translation>O novo idioma passa a ser usado nas novas janelas e mensagens.
Reinicie o Kavel Export ESG para vê-lo em todos os lugares.</translation>
    </message>
    <message>
        <source>Was not able to query Source table (the count is not a number: %1)</source>
        <translation>Não foi possível consultar a tabela Source (a contagem não é um número: %1)</translation>
    </message>
    <message>
        <source>SQLite Databases (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)</source>
        <translation>Bancos de dados SQLite (*.db *.sqlite *.sqlite3 *.db3);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>No export task yet: set a database source and an output folder in the File menu, and the task is created.</source>
        <translation>Ainda não há tarefa de exportação: defina um banco de dados e uma pasta de saída no menu Arquivo, e a tarefa será criada.</translation>
    </message>
    <message>
        <source>not set: File &gt; Set All/Recent Database Source</source>
        <translation>não definido: Arquivo &gt; Definir banco de dados de Tudo/Recente</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Archive Database Source</source>
        <translation>não definido: Arquivo &gt; Definir banco de dados do Histórico</translation>
    </message>
    <message>
        <source>not set: File &gt; Set Output Folder</source>
        <translation>não definida: Arquivo &gt; Definir pasta de saída</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>The output folder does not exist yet:
%1</source>
        <translation>A pasta de saída ainda não existe:
%1</translation>
    </message>
    <message>
        <source>The output folder is:
%1</source>
        <translation>A pasta de saída é:
%1</translation>
    </message>
    <message>
        <source>Show Settings File</source>
        <translation>Mostrar arquivo de configurações</translation>
    </message>
    <message>
        <source>The settings file is:
%1</source>
        <translation>O arquivo de configurações é:
%1</translation>
    </message>
    <message>
        <source>No SQLite3 ODBC driver is installed. Install one (on Debian the package libsqliteodbc) and try again.</source>
        <translation>Nenhum driver ODBC do SQLite3 está instalado. Instale um (no Debian, o pacote libsqliteodbc) e tente novamente.</translation>
    </message>
    <message>
        <source>The SQLite extension of this program is missing:
%1
Please reinstall the program.</source>
        <translation>A extensão SQLite deste programa não foi encontrada:
%1
Reinstale o programa.</translation>
    </message>
    <message>
        <source>
NOTE: SQLite has no LEN() function, which the event queries use. Add LoadExt=%1; to the connection string, or set the database with File &gt; Set All/Recent Database Source &gt; SQLite database file.</source>
        <translation>
OBSERVAÇÃO: o SQLite não tem a função LEN(), usada pelas consultas de eventos. Adicione LoadExt=%1; à string de conexão, ou defina o banco de dados em Arquivo &gt; Definir banco de dados de Tudo/Recente &gt; Arquivo de banco de dados SQLite.</translation>
    </message>
    <message>
        <source>
The database %1 sent nothing for %2 seconds; the export was stopped.</source>
        <translation>
O banco de dados %1 não enviou nada por %2 segundos; a exportação foi interrompida.</translation>
    </message>
    <message>
        <source>Task changed</source>
        <translation>Tarefa alterada</translation>
    </message>
    <message>
        <source>The displayed task is no longer in the settings file (it was changed or reloaded meanwhile). Nothing was changed.</source>
        <translation>A tarefa exibida não está mais no arquivo de configurações (foi alterada ou recarregada nesse meio-tempo). Nada foi alterado.</translation>
    </message>
    <message>
        <source>Kavel Export ESG does not start: %1 already keeps the tasks of its configuration
%2
up to date. Two would run every export twice.

Stop that one first (a schedule service: systemctl --user stop kavel-export-esg-schedule).</source>
        <translation>O Kavel Export ESG não foi iniciado: %1 já mantém atualizadas as tarefas da sua configuração
%2
Dois executariam cada exportação duas vezes.

Pare aquele primeiro (um serviço agendado: systemctl --user stop kavel-export-esg-schedule).</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Error Console</source>
        <translation>Console de erros</translation>
    </message>
    <message>
        <source>Kavel Error</source>
        <translation>Erro do Kavel</translation>
    </message>
</context>
</TS>
