<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Dialog_ErrorConsole</name>
    <message>
        <source>Kavel Error Console</source>
        <translation>Console de erros do Kavel</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Copy all to Clipboard</source>
        <translation>Copiar tudo para a área de transferência</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>json</name>
    <message>
        <source>Positive number %1 too big to store in JSON format</source>
        <translation>O número positivo %1 é grande demais para ser salvo no formato JSON</translation>
    </message>
    <message>
        <source>Cannot store a number that is not finite in JSON format</source>
        <translation>Não é possível salvar um número não finito no formato JSON</translation>
    </message>
    <message>
        <source>Cannot store text that is not valid UTF-8 in JSON format</source>
        <translation>Não é possível salvar no formato JSON um texto que não é UTF-8 válido</translation>
    </message>
    <message>
        <source>Expected an object for node %1</source>
        <translation>Era esperado um objeto no nó %1</translation>
    </message>
    <message>
        <source>Expected an array for node %1</source>
        <translation>Era esperado um array no nó %1</translation>
    </message>
    <message>
        <source>Expected a boolean for node %1</source>
        <translation>Era esperado um booleano no nó %1</translation>
    </message>
    <message>
        <source>Expected an integer for node %1</source>
        <translation>Era esperado um número inteiro no nó %1</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too small)</source>
        <translation>Era esperado um inteiro de 32 bits no nó %1 (pequeno demais)</translation>
    </message>
    <message>
        <source>Expected a 32 bit integer for node %1 (too big)</source>
        <translation>Era esperado um inteiro de 32 bits no nó %1 (grande demais)</translation>
    </message>
    <message>
        <source>Expected a positive integer for node %1</source>
        <translation>Era esperado um inteiro positivo no nó %1</translation>
    </message>
    <message>
        <source>Expected a real number for node %1</source>
        <translation>Era esperado um número real no nó %1</translation>
    </message>
    <message>
        <source>Expected text for node %1</source>
        <translation>Era esperado texto no nó %1</translation>
    </message>
    <message>
        <source>Expected to find %1</source>
        <translation>Era esperado encontrar %1</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: Cannot attach node more than once</source>
        <translation>INFORMAR À BRENN: não é possível anexar um nó mais de uma vez</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach a node inside itself</source>
        <translation>INFORMAR AO PROGRAMADOR: não é possível anexar um nó dentro dele mesmo</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Cannot attach an empty node</source>
        <translation>INFORMAR AO PROGRAMADOR: não é possível anexar um nó vazio</translation>
    </message>
    <message>
        <source>Repeated key %1</source>
        <translation>Chave repetida %1</translation>
    </message>
    <message>
        <source>Cannot store the key %1 in JSON format, it is not valid UTF-8</source>
        <translation>Não é possível salvar a chave %1 no formato JSON: ela não é UTF-8 válido</translation>
    </message>
    <message>
        <source>Expected to find %1[%2]</source>
        <translation>Era esperado encontrar %1[%2]</translation>
    </message>
    <message>
        <source>REPORT TO BRENN: child not found</source>
        <translation>INFORMAR À BRENN: filho não encontrado</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: array entry not found</source>
        <translation>INFORMAR AO PROGRAMADOR: elemento do array não encontrado</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Invalid parent node</source>
        <translation>INFORMAR AO PROGRAMADOR: nó pai inválido</translation>
    </message>
    <message>
        <source>Error encoding JSON - must be an Object or an Array</source>
        <translation>Erro ao codificar JSON: deve ser um objeto ou um array</translation>
    </message>
    <message>
        <source>Error writing out to string</source>
        <translation>Erro ao gravar na string</translation>
    </message>
    <message>
        <source>Error writing out to stream</source>
        <translation>Erro ao gravar no fluxo</translation>
    </message>
    <message>
        <source>Error parsing file, line %1 column %2, message: %3</source>
        <translation>Erro ao analisar o arquivo, linha %1, coluna %2, mensagem: %3</translation>
    </message>
    <message>
        <source>Unsupported version %1 on node %2, max version supported is %3</source>
        <translation>Versão %1 sem suporte no nó %2; a versão máxima suportada é %3</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration value %1 has no name</source>
        <translation>INFORMAR AO PROGRAMADOR: o valor de enumeração %1 não tem nome</translation>
    </message>
    <message>
        <source>REPORT TO PROGRAMMER: Enumeration without names</source>
        <translation>INFORMAR AO PROGRAMADOR: enumeração sem nomes</translation>
    </message>
    <message>
        <source>Could not open file %1</source>
        <translation>Não foi possível abrir o arquivo %1</translation>
    </message>
    <message>
        <source>%1 : detected timestamp change.
Will not save.</source>
        <translation>%1: foi detectada uma mudança no carimbo de data/hora.
Não será salvo.</translation>
    </message>
    <message>
        <source>%1 did exist but has been deleted.
Will not update, reloading blank file from disk instead.</source>
        <translation>%1 existia, mas foi excluído.
Não será atualizado; em vez disso, um arquivo em branco será recarregado do disco.</translation>
    </message>
    <message>
        <source>%1 has changed.
Will not update, reloading from disk instead.</source>
        <translation>%1 mudou.
Não será atualizado; em vez disso, será recarregado do disco.</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>Data source</source>
        <translation>Fonte de dados</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>Select Data Source</source>
        <translation>Selecionar fonte de dados</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrição</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Palavra-chave</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Add Keyword</source>
        <translation>Adicionar palavra-chave</translation>
    </message>
    <message>
        <source>Remove Keyword</source>
        <translation>Remover palavra-chave</translation>
    </message>
    <message>
        <source>User ID:</source>
        <translation>ID do usuário:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Senha:</translation>
    </message>
    <message>
        <source>Other keywords:</source>
        <translation>Outras palavras-chave:</translation>
    </message>
    <message>
        <source>List data sources</source>
        <translation>Listar fontes de dados</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>
Filename: %1</source>
        <translation>
Nome do arquivo: %1</translation>
    </message>
    <message>
        <source>Could not allocate %1 MB of memory</source>
        <translation>Não foi possível alocar %1 MB de memória</translation>
    </message>
    <message>
        <source>Could not allocate enough memory</source>
        <translation>Não foi possível alocar memória suficiente</translation>
    </message>
    <message>
        <source>
This could be caused by the long-path limit.
Please adjust your Registry settings, as described in the message in the Error Console</source>
        <translation>
A causa pode ser o limite de caminhos longos.
Ajuste as configurações do Registro conforme descrito na mensagem do console de erros</translation>
    </message>
    <message>
        <source>

File system Error:
%1</source>
        <translation>

Erro do sistema de arquivos:
%1</translation>
    </message>
    <message>
        <source>
File system Error:
%1</source>
        <translation>
Erro do sistema de arquivos:
%1</translation>
    </message>
    <message>
        <source>

Error:
%1</source>
        <translation>

Erro:
%1</translation>
    </message>
    <message>
        <source>
Error:
%1</source>
        <translation>
Erro:
%1</translation>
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
        <source>
ODBC Error:
%1</source>
        <translation>
Erro ODBC:
%1</translation>
    </message>
    <message>
        <source>

Runtime Error:
%1</source>
        <translation>

Erro em tempo de execução:
%1</translation>
    </message>
    <message>
        <source>
Runtime Error:
%1</source>
        <translation>
Erro em tempo de execução:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Logic Error:
%1</source>
        <translation>

INFORMAR À BRENN: erro de lógica:
%1</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Logic Error:
%1</source>
        <translation>
INFORMAR À BRENN: erro de lógica:
%1</translation>
    </message>
    <message>
        <source>

REPORT TO BRENN: Unknown Error</source>
        <translation>

INFORMAR À BRENN: erro desconhecido</translation>
    </message>
    <message>
        <source>
REPORT TO BRENN: Unknown Error</source>
        <translation>
INFORMAR À BRENN: erro desconhecido</translation>
    </message>
    <message>
        <source>This is an old Windows platform that doesn&apos;t
properly support timezones.
This program CANNOT run without a workaround:
You need to copy some files across from an up to date Windows 10 or 11 computer:
* Copy the file: C:\Windows\System32\icu.dll 
* Copy the folder: C:\Windows\Globalization\ICU</source>
        <translation>Esta é uma plataforma Windows antiga que não oferece suporte
adequado a fusos horários.
Este programa NÃO PODE ser executado sem uma solução alternativa:
você precisa copiar alguns arquivos de um computador com Windows 10 ou 11 atualizado:
* Copie o arquivo: C:\Windows\System32\icu.dll 
* Copie a pasta: C:\Windows\Globalization\ICU</translation>
    </message>
    <message>
        <source>
Please e-mail support@kavel.example for assistance.</source>
        <translation>
Para obter ajuda, envie um e-mail para support@kavel.example.</translation>
    </message>
    <message>
        <source>Detected that this older Windows version does not fully support UTF-8.

This new feature was added in Windows 10 v1903 (ie March 2019).
It is also partially available in Windows 10 v1803 (Windows Server 2019).

Older operating systems such as Windows Server 2016 and Windows 7 are problematic.

This software assumes the operating system supports UTF-8,
and will not work properly on this computer IF there are filenames with any
non-ASCII characters in them (ie anything apart from the usual A-Z letters).

Please upgrade your operating system, or avoid all accented characters.

Talk to support for more information.</source>
        <translation>Foi detectado que esta versão antiga do Windows não oferece suporte completo a UTF-8.

Esse recurso foi adicionado no Windows 10 v1903 (ou seja, março de 2019).
Ele também está disponível em parte no Windows 10 v1803 (Windows Server 2019).

Sistemas operacionais mais antigos, como o Windows Server 2016 e o Windows 7, são problemáticos.

Este software pressupõe que o sistema operacional oferece suporte a UTF-8
e não funcionará corretamente neste computador SE houver nomes de arquivo com
caracteres não ASCII (ou seja, qualquer coisa além das letras comuns de A a Z).

Atualize o sistema operacional ou evite todos os caracteres acentuados.

Fale com o suporte para obter mais informações.</translation>
    </message>
    <message>
        <source>Long Paths have not been enabled on this computer.
This can lead to problems when filenames and directories get very long.

Ask your IT department to set this Registry Key to (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

More information here:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

If you can&apos;t enable this option, contact Kavel support about disabling this message.</source>
        <translation>Os caminhos longos não estão habilitados neste computador.
Isso pode causar problemas quando os nomes de arquivos e pastas ficam muito longos.

Peça ao seu departamento de TI para definir esta chave do Registro como (DWORD) 1:

HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Filesystem\LongPathsEnabled

Mais informações aqui:
https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation

Se não for possível habilitar esta opção, fale com o suporte da Kavel para desativar esta mensagem.</translation>
    </message>
    <message>
        <source>Error closing file</source>
        <translation>Erro ao fechar o arquivo</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>Erro ao ler o arquivo</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>Erro ao gravar no arquivo</translation>
    </message>
    <message>
        <source>Error seeking file</source>
        <translation>Erro ao posicionar no arquivo</translation>
    </message>
    <message>
        <source>Could not create file</source>
        <translation>Não foi possível criar o arquivo</translation>
    </message>
    <message>
        <source>Unable to close file stream</source>
        <translation>Não foi possível fechar o fluxo do arquivo</translation>
    </message>
    <message>
        <source>Unable to create temporary file</source>
        <translation>Não foi possível criar o arquivo temporário</translation>
    </message>
    <message>
        <source>a part of the path contains invalid characters: %1</source>
        <translation>uma parte do caminho contém caracteres inválidos: %1</translation>
    </message>
    <message>
        <source>a part of the path starts with space: %1</source>
        <translation>uma parte do caminho começa com espaço: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with space: %1</source>
        <translation>uma parte do caminho termina com espaço: %1</translation>
    </message>
    <message>
        <source>a part of the path ends with period: %1</source>
        <translation>uma parte do caminho termina com ponto: %1</translation>
    </message>
    <message>
        <source>%1

Error occurred while migrating the settings
from the old location to the new location:

%2

Old location: %3
New location: %4</source>
        <translation>%1

Ocorreu um erro ao migrar as configurações
do local antigo para o novo local:

%2

Local antigo: %3
Novo local: %4</translation>
    </message>
    <message>
        <source>%1

Error: Config files exist in BOTH the old and new locations.
If you have finished migrating from version 5, and everything is working correctly,
please delete the OLD config folder that is located here:
%2

NOTE: The new config folder is located here:
%3
This should contain the correct configuration for the future.</source>
        <translation>%1

Erro: existem arquivos de configuração nos DOIS locais, o antigo e o novo.
Se você terminou a migração da versão 5 e tudo está funcionando corretamente,
exclua a pasta de configuração ANTIGA, que fica aqui:
%2

OBSERVAÇÃO: a nova pasta de configuração fica aqui:
%3
Ela deve conter a configuração correta daqui em diante.</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>memória insuficiente</translation>
    </message>
    <message>
        <source>Error decrypting data (bad base64).</source>
        <translation>Erro ao descriptografar os dados (base64 inválido).</translation>
    </message>
    <message>
        <source>could not decrypt</source>
        <translation>não foi possível descriptografar</translation>
    </message>
    <message>
        <source>Error decrypting data: %1</source>
        <translation>Erro ao descriptografar os dados: %1</translation>
    </message>
    <message>
        <source>Unknown error decrypting data.</source>
        <translation>Erro desconhecido ao descriptografar os dados.</translation>
    </message>
    <message>
        <source>Ctrl+Enter = OK</source>
        <translation>Ctrl+Enter = OK</translation>
    </message>
    <message>
        <source>Error : %1</source>
        <translation>Erro: %1</translation>
    </message>
</context>
</TS>
